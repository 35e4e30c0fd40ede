#pragma once
// The received cheques held for the account, by maturity band: each band
// can be left out, and shows its total. Enter or a double click hands the
// chosen cheque's number back in CodigoSelecionado.
#include "platform/db/memory_table.h"
#include "treasury/movimentos_conta.h"
#include "treasury/visoes_extrato.h"

#include <array>

class QCheckBox;
class QLabel;

class Tfrmcons_extrato_bancario_cheque_recebido : public TfrmVisaoExtratoBase {
    Q_OBJECT
public:
    explicit Tfrmcons_extrato_bancario_cheque_recebido(QWidget* parent = nullptr);

    std::array<QCheckBox*, QuantidadeFaixas> cbfaixas{};
    std::array<QLabel*, QuantidadeFaixas> edttotais{};
    QLabel* edttotal = nullptr;
    QCheckBox* cbnome_cliente = nullptr;
    QCheckBox* cbtitular = nullptr;

    double totalFaixa(FaixaVencimento faixa) const { return totais_[faixa]; }
    double total() const { return total_; }
    // Enter, double click: the cheque's number back to the caller.
    void escolher();
    // Orders the rows read by a column (its field), as a title click does.
    void ordenarPeloCampo(const QString& campo);
    const QString& campoOrdem() const { return campoOrdem_; }
    // A letter or digit typed on the grid: the value prompt, then the
    // nearest row of the order in force.
    void pesquisaDigitada(QChar tecla);

protected:
    db::RecordSet& linhasDaGrade(db::Query& lida) override;
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    QString sql() const override;
    void vincular(db::Query& q) override;
    QColor corLinha(int linha) const override;
    void aposLer() override;
    void imprimir() override;

private:
    // Reads the bands ticked behind the progress window.
    void lerFiltrando();

    db::MemoryTable cheques_;
    QString campoOrdem_ = QStringLiteral("NOME_CLIENTE");
    std::array<double, QuantidadeFaixas> totais_{};
    double total_ = 0;
};
