// PNG output of yaxo-render: an RGB24 Cairo image written with a fast zlib
// level, since encoding, not drawing, is what a run over every move costs.
#pragma once

#include <cairo.h>

namespace yaxo {

// 0, or the errno of the call that failed (EIO when it gave none), so that
// the caller can say why the file could not be written.
int WritePng(cairo_surface_t* image, const char* path);

}  // namespace yaxo
