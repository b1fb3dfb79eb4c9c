/*
 * Joins the store prefix to the application identifier at each call, so the identifier must be set
 * beforehand.
 */
#include "services/store/store_page.h"

#include <string>

#include "engine/core/application.h"

namespace services {

namespace {
constexpr const char* kStorePrefix = "market://details?id=";
}  // namespace

void OpenStorePage() {
    engine::Application::OpenURL(std::string(kStorePrefix) + engine::Application::identifier);
}

}  // namespace services
