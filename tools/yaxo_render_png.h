// PNG output of yaxo-render: an RGB24 Cairo image written with a fast zlib
// level, since encoding, not drawing, is what a run over every move costs.
#pragma once

#include <cairo.h>

namespace yaxo {

// false when the file cannot be written.
bool WritePng(cairo_surface_t* image, const char* path);

}  // namespace yaxo
