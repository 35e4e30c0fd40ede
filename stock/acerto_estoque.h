#pragma once
// The stock adjustment of a material: an exit, an entry, or the balance
// brought to a counted quantity, with the material's standard cost set at
// the same time. The material's row is locked first and the adjustment is
// computed from that balance; the adjustment row, the ledger row and the
// material's new balance and cost commit together.
#include <QDateTime>
#include <QString>

namespace db {
class Transaction;
}

inline const QString HistoricoAcertoEstoque = QStringLiteral("Acerto do Estoque dos Materiais");

enum class TipoAcerto { Saida, Entrada, EstoqueAtual };

// What an adjustment records: its kind ("Saída" or "Entrada"), the quantity
// moved and the balance after it, from the balance it starts from.
struct MovimentoAcerto {
    QString tipo;
    double quantidade = 0;
    double saldoAtual = 0;
};
MovimentoAcerto CalcularAcerto(TipoAcerto tipo, double saldo, double quantidade);

struct ResultadoAcerto {
    bool gravado = false;
    QString mensagem;        // why nothing was stored
    double saldoAnterior = 0; // the locked balance the adjustment started from
    MovimentoAcerto movimento;
    int seq = 0;
};

inline const QString MensagemMaterialInexistente =
    QStringLiteral("Material não Informado ou Inexistente. Verifique...");

// One adjustment on the transaction (nothing committed).
ResultadoAcerto GravarAcertoEstoque(db::Transaction& tr, int empresa, int material, TipoAcerto tipo,
                                    double quantidade, double custoPadrao, int usuario, const QDateTime& agora);
