#include "yaxo_render_png.h"

#include <png.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace yaxo {

namespace {

// libpng would print its own "libpng error" line: the caller says why instead.
[[noreturn]] void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

int ErrnoOrEio() { return errno != 0 ? errno : EIO; }

}  // namespace

int WritePng(cairo_surface_t* image, const char* path) {
  cairo_surface_flush(image);
  const int width = cairo_image_surface_get_width(image);
  const int height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  if (!data || cairo_image_surface_get_format(image) != CAIRO_FORMAT_RGB24) return EINVAL;

  errno = 0;
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return ErrnoOrEio();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
  int error = png && info ? 0 : ENOMEM;
  // libpng reports its errors by longjmp; nothing with a destructor is made after this point.
  if (error == 0 && setjmp(png_jmpbuf(png))) {
    error = ErrnoOrEio();
  } else if (error == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The pictures are large flat areas: the fastest level and the SUB filter
    // cost a fraction of the default and make files of about the same size.
    png_set_compression_level(png, 1);
    png_set_filter(png, 0, PNG_FILTER_SUB);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
      const auto* pixels = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
      for (int x = 0; x < width; ++x) {
        row[x * 3] = static_cast<unsigned char>(pixels[x] >> 16);
        row[x * 3 + 1] = static_cast<unsigned char>(pixels[x] >> 8);
        row[x * 3 + 2] = static_cast<unsigned char>(pixels[x]);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  // The last buffered bytes go out here: a full disk often shows only now.
  if (std::fclose(file) != 0 && error == 0) error = ErrnoOrEio();
  return error;
}

}  // namespace yaxo
