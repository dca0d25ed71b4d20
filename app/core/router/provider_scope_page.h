#pragma once
// A page with a provider scope of its own: a child container of `parent` with `overrides`, which
// serves the page's content and is disposed with the page (each visit gets fresh values).
#include <QWidget>
#include <functional>
#include <vector>

#include "core/providers/provider_container.h"

namespace brumelo {

class ProviderScopePage : public QWidget {
  Q_OBJECT
 public:
  ProviderScopePage(ProviderContainer& parent, std::vector<Override> overrides,
                    const std::function<QWidget*(ProviderContainer& scope)>& content, QWidget* widgetParent = nullptr);
  ~ProviderScopePage() override;

  ProviderContainer& scope() const { return *scope_; }
  QWidget* content() const { return content_; }

 private:
  ProviderContainer* scope_;
  QWidget* content_ = nullptr;
};

}  // namespace brumelo
