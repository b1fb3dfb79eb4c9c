#pragma once
// The short on-screen notice behind Manager::ShowMessage: drawn by the UI's toast when it is built in,
// and always written to the log.

#include <string>

void ShowToastMessage(const std::string& text);
