<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Application</name>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>and %n more</numerusform>
            <numerusform>and %n more</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n photo(s) of this collage could not be found or read:</source>
        <translation>
            <numerusform>%n photo of this collage could not be found or read:</numerusform>
            <numerusform>%n photos of this collage could not be found or read:</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ImageList</name>
    <message numerus="yes">
        <source>Inserting %n images</source>
        <translation>
            <numerusform>Inserting %n image</numerusform>
            <numerusform>Inserting %n images</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Reordering %n images</source>
        <translation>
            <numerusform>Reordering %n image</numerusform>
            <numerusform>Reordering %n images</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Removing %n images</source>
        <translation>
            <numerusform>Removing %n image</numerusform>
            <numerusform>Removing %n images</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Rotating %n images</source>
        <translation>
            <numerusform>Rotating %n image</numerusform>
            <numerusform>Rotating %n images</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message numerus="yes">
        <source>%n photo(s) could no longer be read and came from a lower-resolution copy:</source>
        <translation>
            <numerusform>%n photo could no longer be read and came from a lower-resolution copy:</numerusform>
            <numerusform>%n photos could no longer be read and came from lower-resolution copies:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) could not be read as photos and were not added:</source>
        <translation>
            <numerusform>%n file could not be read as a photo and was not added:</numerusform>
            <numerusform>%n files could not be read as photos and were not added:</numerusform>
        </translation>
    </message>
</context>
</TS>
