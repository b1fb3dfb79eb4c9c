#include "framework/toast.h"

#include "engine/ui/toast.h"

// The UI's toast draws the text over everything for about two seconds and writes it to the log.
void ShowToastMessage(const std::string& text) {
    engine::ui::ShowToast(text);
}
