#include "platform/os/process_entry.h"

int main() {
    preferSoftwarePresentation();
    return appMain();
}
