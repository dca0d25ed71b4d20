#pragma once
// What a change of fixed expenses makes the rest of the application read again. Fixed expenses
// touch the dashboard's figures and, through their monthly registration, the expense list; both
// follow the expense data version, so the change is announced there.
namespace brumelo {

class ProviderContainer;

void refreshAfterFixedExpenseChange(ProviderContainer& container);

}  // namespace brumelo
