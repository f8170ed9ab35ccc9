#pragma once

// Pictures that compress and decode like photographs: broad smooth light and
// colour, objects with sharp and soft edges, some fine texture and a little
// sensor grain. Pure noise decodes far slower than a photograph; flat
// colour far faster.

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <random>
#include <vector>

namespace PhotoLikeImage {

inline QImage make(int w, int h, int seed)
{
    std::mt19937 random(quint32(seed) * 2654435761u + 17);
    std::uniform_real_distribution<double> unit(0, 1);
    QImage image(w, h, QImage::Format_RGB32);

    // Light: a sky-to-ground blend with broad waves, separable so that it
    // costs a few adds per pixel.
    const QColor top = QColor::fromHsvF(unit(random), 0.3 + 0.3 * unit(random), 0.9);
    const QColor bottom = QColor::fromHsvF(unit(random), 0.4 + 0.4 * unit(random), 0.35);
    std::vector<float> across(size_t(w) * 3), down(size_t(h) * 3);
    for (int c = 0; c < 3; ++c) {
        const double phase = 6.28 * unit(random), waves = 1 + 3 * unit(random);
        for (int x = 0; x < w; ++x)
            across[size_t(x) * 3 + c] = float(18 * std::sin(phase + waves * 6.28 * x / w));
    }
    for (int y = 0; y < h; ++y) {
        const double t = double(y) / h;
        const double mix[3] = {top.redF() * (1 - t) + bottom.redF() * t,
                               top.greenF() * (1 - t) + bottom.greenF() * t,
                               top.blueF() * (1 - t) + bottom.blueF() * t};
        for (int c = 0; c < 3; ++c)
            down[size_t(y) * 3 + c] = float(255 * mix[c]);
    }
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const float* d = &down[size_t(y) * 3];
        for (int x = 0; x < w; ++x) {
            const float* a = &across[size_t(x) * 3];
            const auto clamp = [](float v) { return int(std::min(255.f, std::max(0.f, v))); };
            line[x] = qRgb(clamp(d[0] + a[0]), clamp(d[1] + a[1]), clamp(d[2] + a[2]));
        }
    }

    // Objects: shapes with gradients, some with sharp edges, some blurred
    // by transparency, in front of each other.
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const int objects = 40;
        for (int i = 0; i < objects; ++i) {
            const double size = (0.05 + 0.3 * unit(random) * unit(random)) * std::min(w, h);
            const QPointF centre(unit(random) * w, (0.2 + 0.8 * unit(random)) * h);
            const QColor a = QColor::fromHsvF(unit(random), 0.2 + 0.7 * unit(random),
                                              0.2 + 0.75 * unit(random));
            const QColor b = a.darker(130 + int(100 * unit(random)));
            QPainterPath path;
            const int corners = 3 + int(6 * unit(random));
            for (int k = 0; k < corners; ++k) {
                const double angle = 6.28 * (k + 0.6 * unit(random)) / corners;
                const double r = size * (0.5 + 0.5 * unit(random));
                const QPointF p = centre + QPointF(r * std::cos(angle), r * std::sin(angle));
                if (k == 0)
                    path.moveTo(p);
                else
                    path.lineTo(p);
            }
            path.closeSubpath();
            if (i % 3 == 0) {
                QRadialGradient gradient(centre, size);
                gradient.setColorAt(0, a);
                gradient.setColorAt(1, b);
                painter.setBrush(gradient);
            } else {
                QLinearGradient gradient(centre - QPointF(size, size), centre + QPointF(size, 0));
                gradient.setColorAt(0, a);
                gradient.setColorAt(1, b);
                painter.setBrush(gradient);
            }
            painter.setPen(i % 4 == 0 ? QPen(b.darker(150), size / 60) : QPen(Qt::NoPen));
            painter.setOpacity(i % 5 == 0 ? 0.6 : 1.0);
            painter.drawPath(path);
        }
    }

    // Texture and grain: blurred noise tiles of three sizes repeated at odd
    // pitches (foliage, fabric, pavement), strong on the ground, faint in
    // the sky, plus a little per-pixel grain.
    const auto noiseTile = [&random, &unit](int side, int blur, double amplitude) {
        std::vector<float> raw(size_t(side) * side);
        for (float& v : raw)
            v = float(unit(random) - 0.5);
        std::vector<int> tile(raw.size());
        const double norm = amplitude * 3.5 / (2 * blur + 1);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                float sum = 0;
                for (int dy = -blur; dy <= blur; ++dy)
                    for (int dx = -blur; dx <= blur; ++dx)
                        sum += raw[size_t((y + dy + side) % side) * side + (x + dx + side) % side];
                tile[size_t(y) * side + x] = int(std::lround(sum * norm));
            }
        }
        return tile;
    };
    const int sides[3] = {211, 97, 41};
    const std::vector<int> tiles[3] = {noiseTile(sides[0], 3, 14), noiseTile(sides[1], 1, 9),
                                       noiseTile(sides[2], 0, 5)};
    quint32 grain = quint32(seed) * 747796405u + 1;
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const int* rows[3];
        for (int k = 0; k < 3; ++k)
            rows[k] = &tiles[k][size_t(y % sides[k]) * sides[k]];
        // From faint in the sky to full on the ground.
        const int strength = 1 + 7 * y / h;
        for (int x = 0; x < w; ++x) {
            grain = grain * 1664525u + 1013904223u;
            const int g = int((grain >> 24) & 7) - 3;
            const int texture = rows[0][x % sides[0]] + rows[1][(x + y / 3) % sides[1]]
                                + rows[2][x % sides[2]];
            const int t = texture * strength / 8 + g;
            const QRgb p = line[x];
            const auto add = [t](int v) { return std::min(255, std::max(0, v + t)); };
            line[x] = qRgb(add(qRed(p)), add(qGreen(p)), add(qBlue(p)));
        }
    }
    return image;
}

} // namespace PhotoLikeImage
