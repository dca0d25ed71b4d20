#pragma once

namespace brumelo {

// Light or dark: the two brightnesses of the application's look.
enum class Brightness { light, dark };

}  // namespace brumelo
