#pragma once
// What a change of fixed expenses makes the rest of the application read again. Fixed expenses
// touch the dashboard's figures and, through their monthly registration, the expense list: the
// change is announced on the expense data version, and the dashboard is built afresh so that its
// next load runs the monthly registration again.
namespace brumelo {

class ProviderContainer;

void refreshAfterFixedExpenseChange(ProviderContainer& container);

}  // namespace brumelo
