#include "core/router/provider_scope_page.h"

#include <QVBoxLayout>

namespace brumelo {

ProviderScopePage::ProviderScopePage(ProviderContainer& parent, std::vector<Override> overrides,
                                     const std::function<QWidget*(ProviderContainer& scope)>& content,
                                     QWidget* widgetParent)
    : QWidget(widgetParent), scope_(new ProviderContainer(std::move(overrides), &parent, this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  content_ = content(*scope_);
  layout->addWidget(content_);
}

ProviderScopePage::~ProviderScopePage() {
  // The content goes first, so its subscriptions end before the scope's values are disposed.
  delete content_;
  delete scope_;
}

}  // namespace brumelo

#include "moc_provider_scope_page.cpp"
