// tessel: lays out a TA graph as nested layered boxes, or as the clients and
// servers around one subsystem, and writes its layout file.
#include "tessel/tessel_program.h"

int main(int argc, char **argv)
{
    return layout::tessel::tesselMain(argc, argv);
}
