// OvSplashImages: writes the download windows' embedded images as a C++
// source: the large splash's background photograph (JPEG), its title (PNG)
// and the bar's fill pattern (PNG). The pictures are drawn here from simple
// shapes, so no artwork ships. Argument: <source file to write>.
#include <stb/stb_easy_font.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int BACKGROUND_WIDTH = 320;  // 16:9, so covering the 16:10 splash crops its sides
constexpr int BACKGROUND_HEIGHT = 180;
constexpr int BACKGROUND_QUALITY = 80;
constexpr int TITLE_WIDTH = 256;
constexpr int TITLE_HEIGHT = 48;
constexpr int BAR_WIDTH = 256;
constexpr int BAR_HEIGHT = 16;
constexpr double PI = 3.14159265358979323846;

void Append(void* context, void* data, int size) {
    auto* out = static_cast<Bytes*>(context);
    out->insert(out->end(), (const std::uint8_t*)data, (const std::uint8_t*)data + size);
}

double Mix(double a, double b, double t) {
    return a + (b - a) * std::clamp(t, 0.0, 1.0);
}

std::uint8_t Byte(double v) {
    return (std::uint8_t)std::lround(std::clamp(v, 0.0, 255.0));
}

// A fixed grain per pixel, the same on every run.
double Grain(int x, int y) {
    std::uint32_t h = (std::uint32_t)x * 374761393u + (std::uint32_t)y * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return (double)((h ^ (h >> 16)) & 0xFF) / 255.0 - 0.5;
}

// Dusk over two ranges of hills, the near one dark enough for white text.
Bytes Background() {
    Bytes rgb((size_t)BACKGROUND_WIDTH * BACKGROUND_HEIGHT * 3);
    const double sunX = BACKGROUND_WIDTH * 0.7;
    const double sunY = BACKGROUND_HEIGHT * 0.42;
    for (int y = 0; y < BACKGROUND_HEIGHT; ++y) {
        for (int x = 0; x < BACKGROUND_WIDTH; ++x) {
            const double t = (double)y / BACKGROUND_HEIGHT;
            double r = Mix(24, 236, t * 1.6), g = Mix(32, 150, t * 1.6), b = Mix(88, 96, t * 1.6);
            const double sun = std::hypot(x - sunX, y - sunY);
            if (sun < 14) {
                r = 255, g = 226, b = 150;
            } else {
                const double glow = std::exp(-(sun - 14) / 30.0);
                r = Mix(r, 255, glow * 0.6), g = Mix(g, 200, glow * 0.5);
            }
            const double far = BACKGROUND_HEIGHT * 0.55 + 10 * std::sin(x * 2 * PI / 140 + 1.0) +
                               5 * std::sin(x * 2 * PI / 47);
            const double near = BACKGROUND_HEIGHT * 0.7 + 12 * std::sin(x * 2 * PI / 210 + 2.5) +
                                4 * std::sin(x * 2 * PI / 61 + 0.3);
            if (y > near) {
                const double depth = (y - near) / (BACKGROUND_HEIGHT - near + 1);
                r = Mix(40, 18, depth), g = Mix(46, 22, depth), b = Mix(52, 30, depth);
            } else if (y > far) {
                r = Mix(r, 92, 0.8), g = Mix(g, 70, 0.8), b = Mix(b, 96, 0.8);
            }
            const double grain = Grain(x, y) * 10;
            std::uint8_t* p = &rgb[((size_t)y * BACKGROUND_WIDTH + x) * 3];
            p[0] = Byte(r + grain), p[1] = Byte(g + grain), p[2] = Byte(b + grain);
        }
    }
    Bytes jpeg;
    if (!stbi_write_jpg_to_func(Append, &jpeg, BACKGROUND_WIDTH, BACKGROUND_HEIGHT, 3, rgb.data(),
                                BACKGROUND_QUALITY))
        jpeg.clear();
    return jpeg;
}

// The program's name in block letters, gold fading to amber, with a dark
// outline on a transparent ground.
Bytes Title() {
    char text[] = "ORVANE";
    std::vector<char> quads(4096);
    unsigned char white[4] = {255, 255, 255, 255};
    const int count = stb_easy_font_print(0, 0, text, white, quads.data(), (int)quads.size());
    constexpr int vertexBytes = 16;  // x, y, z as floats, then 4 colour bytes
    constexpr int scale = 6;
    const int textWidth = stb_easy_font_width(text) * scale;
    const int textHeight = 7 * scale;
    const int left = (TITLE_WIDTH - textWidth) / 2;
    const int top = (TITLE_HEIGHT - textHeight) / 2;
    std::vector<std::uint8_t> ink((size_t)TITLE_WIDTH * TITLE_HEIGHT, 0);
    for (int q = 0; q < count; ++q) {
        float corner[2][2];
        for (int v = 0; v < 2; ++v)
            std::copy_n((const float*)(quads.data() + (q * 4 + v * 2) * vertexBytes), 2, corner[v]);
        const int x0 = left + (int)std::lround(std::min(corner[0][0], corner[1][0]) * scale);
        const int x1 = left + (int)std::lround(std::max(corner[0][0], corner[1][0]) * scale);
        const int y0 = top + (int)std::lround(std::min(corner[0][1], corner[1][1]) * scale);
        const int y1 = top + (int)std::lround(std::max(corner[0][1], corner[1][1]) * scale);
        for (int y = std::max(y0, 0); y < std::min(y1, TITLE_HEIGHT); ++y) {
            for (int x = std::max(x0, 0); x < std::min(x1, TITLE_WIDTH); ++x)
                ink[(size_t)y * TITLE_WIDTH + x] = 1;
        }
    }
    constexpr int outline = 2;
    Bytes rgba((size_t)TITLE_WIDTH * TITLE_HEIGHT * 4, 0);
    for (int y = 0; y < TITLE_HEIGHT; ++y) {
        for (int x = 0; x < TITLE_WIDTH; ++x) {
            std::uint8_t* p = &rgba[((size_t)y * TITLE_WIDTH + x) * 4];
            if (ink[(size_t)y * TITLE_WIDTH + x]) {
                const double t = (double)(y - top) / textHeight;
                p[0] = Byte(Mix(255, 224, t)), p[1] = Byte(Mix(230, 140, t)), p[2] = Byte(Mix(140, 40, t));
                p[3] = 255;
                continue;
            }
            bool near = false;
            for (int dy = -outline; dy <= outline && !near; ++dy) {
                for (int dx = -outline; dx <= outline && !near; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    near = nx >= 0 && ny >= 0 && nx < TITLE_WIDTH && ny < TITLE_HEIGHT &&
                           ink[(size_t)ny * TITLE_WIDTH + nx];
                }
            }
            if (near)
                p[0] = 32, p[1] = 20, p[2] = 8, p[3] = 200;
        }
    }
    Bytes png;
    if (!stbi_write_png_to_func(Append, &png, TITLE_WIDTH, TITLE_HEIGHT, 4, rgba.data(), TITLE_WIDTH * 4))
        png.clear();
    return png;
}

// Diagonal blue stripes, lit from above.
Bytes BarFill() {
    Bytes rgba((size_t)BAR_WIDTH * BAR_HEIGHT * 4);
    for (int y = 0; y < BAR_HEIGHT; ++y) {
        const double light = 1.25 - 0.5 * y / (BAR_HEIGHT - 1);
        for (int x = 0; x < BAR_WIDTH; ++x) {
            const bool stripe = ((x + y) / 8) % 2;
            std::uint8_t* p = &rgba[((size_t)y * BAR_WIDTH + x) * 4];
            p[0] = Byte((stripe ? 70 : 40) * light), p[1] = Byte((stripe ? 120 : 84) * light);
            p[2] = Byte((stripe ? 230 : 200) * light), p[3] = 255;
        }
    }
    Bytes png;
    if (!stbi_write_png_to_func(Append, &png, BAR_WIDTH, BAR_HEIGHT, 4, rgba.data(), BAR_WIDTH * 4))
        png.clear();
    return png;
}

void WriteArray(std::FILE* out, const char* name, const Bytes& bytes) {
    std::fprintf(out, "const u8 %s[] = {", name);
    for (size_t i = 0; i < bytes.size(); ++i)
        std::fprintf(out, "%s%u,", i % 24 ? "" : "\n    ", bytes[i]);
    std::fprintf(out, "\n};\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: OvSplashImages <source file to write>\n");
        return 2;
    }
    const Bytes background = Background();
    const Bytes title = Title();
    const Bytes barFill = BarFill();
    if (background.empty() || title.empty() || barFill.empty()) {
        std::fprintf(stderr, "OvSplashImages: an image could not be encoded\n");
        return 1;
    }
    const std::string temp = std::string(argv[1]) + ".tmp";
    std::FILE* out = std::fopen(temp.c_str(), "w");
    if (!out) {
        std::perror(temp.c_str());
        return 1;
    }
    std::fprintf(out, "// Written by OvSplashImages; do not edit.\n#include \"Ov/Download/Private/DnDlg.h\"\n\n"
                      "namespace {\n");
    WriteArray(out, "BACKGROUND", background);
    WriteArray(out, "TITLE", title);
    WriteArray(out, "BAR_FILL", barFill);
    std::fprintf(out, "}  // namespace\n\nconst DnImage DN_IMAGE_DATA[DN_IMAGES] = {\n"
                      "    {BACKGROUND, sizeof(BACKGROUND)},\n    {TITLE, sizeof(TITLE)},\n"
                      "    {BAR_FILL, sizeof(BAR_FILL)},\n};\n");
    const bool written = std::ferror(out) == 0;
    if (std::fclose(out) != 0 || !written || std::rename(temp.c_str(), argv[1]) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
