#!/bin/sh
# Renders every picture source here to the PNG of the same name one folder up,
# at the size its source declares. The PNGs are committed; the build never
# runs this.
set -e
cd "$(dirname "$0")"
for source in *.svg; do
    rsvg-convert --format=png -o "../${source%.svg}.png" "$source"
done
