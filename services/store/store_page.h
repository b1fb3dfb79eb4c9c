#pragma once
// The game's page in the store, opened by the rating prompts and by the duel's rate question.

namespace services {

// Opens "market://details?id=<the game's identifier>" through the platform's URL opener.
void OpenStorePage();

}  // namespace services
