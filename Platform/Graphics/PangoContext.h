#pragma once

#include <vector>

typedef struct _PangoContext PangoContext;

namespace gfx {

// The pango context this thread lays text out with: one point is one user-space
// unit and metrics are not hinted, so a text measures the same at every scale
// and on every surface it is later drawn on. Owned by the thread.
PangoContext* threadPangoContext();

class Font;

// Starts making the calling thread's context on a worker, with these fonts
// loaded into it, while the thread goes on (opening the window, say). The
// thread's first text then takes that context, waiting only for what is left
// of the loading. Does nothing once the thread has a context.
void prepareThreadFonts(std::vector<Font> fonts);

} // namespace gfx
