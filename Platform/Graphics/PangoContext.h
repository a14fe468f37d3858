#pragma once

typedef struct _PangoContext PangoContext;

namespace gfx {

// The pango context this thread lays text out with: one point is one user-space
// unit and metrics are not hinted, so a text measures the same at every scale
// and on every surface it is later drawn on. Owned by the thread.
PangoContext* threadPangoContext();

// Makes the calling thread's context now: its font map reads the installed
// fonts' configuration on a thread of its own, so that the first text this
// thread lays out waits only for what is left of that.
void prepareThreadFonts();

} // namespace gfx
