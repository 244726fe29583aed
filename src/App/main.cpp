#include "App/AsterWindow.h"

int main()
{
    PrintBanner();
    AsterWindow window;
    RunMessageLoop();
    return 0;
}
