#pragma once

namespace brumelo {

enum class Brightness { light, dark };

}  // namespace brumelo
