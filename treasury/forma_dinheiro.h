#pragma once
// The company's cash payment form ("Forma Pagto" of the configuration's
// financial tab): a payment in cash into an account records it, and reaches
// the account only through it. Without it a cash payment would show as
// received into the account while the account never gets it.
#include <QString>

namespace db {
class Transaction;
}

// Empty when the logged company's cash form is registered; otherwise the
// refusal, naming where the form is set.
QString RecusaFormaPagamentoDinheiro(db::Transaction& tr, int empresa);
