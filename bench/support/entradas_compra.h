#pragma once
// What the purchase-entry benchmarks share: the database of their registers
// and two entries with the data module on it, the company and the station's
// clock set, and items stored through the entry screen's own store. Header
// only: the benchmarks that use it link the purchase entries themselves.
#include "bench/support/dados.h"
#include "bench/support/telas.h"
#include "platform/db/transaction.h"
#include "purchase_invoice/itens_entrada.h"
#include "services/globais.h"
#include "services/relogio.h"

namespace benchsupport {

class BancoEntradas : public BancoTelas {
public:
    // `cadastros`: the script of the registers, the `produtos` materials and
    // the two entries of company `empresa`.
    BancoEntradas(const QString& arquivo, int produtos, const QString& cadastros, int empresa)
        : BancoTelas(arquivo, QStringLiteral("%1 products and two entries").arg(produtos),
                     {{QStringLiteral("cadastros"), cadastros}}),
          m_empresa(empresa)
    {
        EmpresaAtual = empresa;
        DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 6, 10), QTime(9, 0)); });
        par.faturamentoOperacionalNota = true;
    }
    ~BancoEntradas() { DefinirRelogioEstacao(nullptr); }

    // `quantos` items of the materials from `produto` on stored into
    // `entrada`, each in a transaction of its own; `produto` is left at the
    // next material.
    void Encher(int entrada, int quantos, int& produto, const QString& natureza)
    {
        for (int i = 0; i < quantos; ++i) {
            db::Transaction tr(banco, db::readCommittedNoWait());
            itens_entrada::GravarItemEntrada(tr, m_empresa, entrada, ItemEntradaBench(produto++, natureza), par);
            tr.commit();
        }
    }

    itens_entrada::ParametrosItemEntrada par;

private:
    int m_empresa;
};

} // namespace benchsupport
