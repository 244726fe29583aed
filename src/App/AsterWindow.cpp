#include "App/AsterWindow.h"

#include "Platform/Log.h"

#include <GL/gl.h>

#include <cstdlib>

bool fullscreenToggle = false;

namespace {
constexpr int kKeyEscape = 27;
constexpr int kKeyF = 70;
}  // namespace

void PrintBanner()
{
    PrintOut("QuillScene3 engine - aster3 demoplayer " ASTER_VERSION " for Linux, by the aster3 developers\n");
}

AsterWindow::AsterWindow()
{
    width = 1280;
    height = 720;
    paintEnabled = true;
    OnDraw();
}

void AsterWindow::OnDraw()
{
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    Present();
}

void AsterWindow::OnIdle()
{
    OnDraw();
}

void AsterWindow::OnMouseLeftDown(int, int) { OnDraw(); }
void AsterWindow::OnMouseLeftUp(int, int) { OnDraw(); }
void AsterWindow::OnMouseMove(int, int) { OnDraw(); }
void AsterWindow::OnMouseRightDown(int, int) { OnDraw(); }
void AsterWindow::OnMouseRightUp(int, int) { OnDraw(); }
void AsterWindow::OnMouseMiddleDown(int, int) { OnDraw(); }
void AsterWindow::OnMouseMiddleUp(int, int) { OnDraw(); }

void AsterWindow::OnKeyDown(int key)
{
    if (key == kKeyEscape)
        exit(0);
}

void AsterWindow::OnKeyUp(int key)
{
    if (key == kKeyF) {
        fullscreenToggle = !fullscreenToggle;
        SetFullscreen(fullscreenToggle, !fullscreenToggle);
    }
    OnDraw();
}

void AsterWindow::OnResize(int w, int h)
{
    width = w;
    height = h;
    glViewport(0, 0, w, h);
    OnDraw();
}
