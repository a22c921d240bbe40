#include "platform/os/entry.h"
#include "platform/os/presentation_hints.h"

int main() {
    preferSoftwarePresentation();
    return appMain();
}
