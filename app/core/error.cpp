#include "core/error.h"

namespace brumelo {

QString errorText(const std::exception_ptr& error) {
  if (!error) return QStringLiteral("null");
  try {
    std::rethrow_exception(error);
  } catch (const AppException& e) {
    return e.message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (const QString& s) {
    return s;
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

}  // namespace brumelo
