#pragma once
// A forgot-password view of its own, beside the lobby's popup: its send
// button asks for the reset mail of the address typed, unchecked (the game
// server answers an empty or unknown address with its own message).

#include "engine/component.h"

namespace pool {

class InputField;

class ResetPasswordUI : public Component {
 public:
  InputField* email = nullptr;
  void OnResetBtn();
};

}  // namespace pool
