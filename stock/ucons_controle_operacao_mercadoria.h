#pragma once
// The goods under control per party: its invoices that registered goods
// (open, written off or all), and under the chosen invoice its goods with
// the write-offs recorded against them.
#include "platform/ui/screen.h"
#include "stock/consulta_operacao_mercadoria.h"

#include <memory>

class CampoCodigoRelatorio;
class QButtonGroup;
class QLabel;
class QPushButton;
class QTableWidget;

namespace db {
class Transaction;
}

class Tfrmcons_controle_operacao_mercadoria : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmcons_controle_operacao_mercadoria(QWidget* parent = nullptr);
    ~Tfrmcons_controle_operacao_mercadoria() override;

    CampoCodigoRelatorio* parte = nullptr;
    CampoCodigoRelatorio* natureza = nullptr;
    QButtonGroup* rgtipo_nota = nullptr;
    QButtonGroup* rgstatus = nullptr;
    QTableWidget* dbnota = nullptr;
    QTableWidget* dbit_mercadoria = nullptr;
    QPushButton* btnfiltrar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnsair = nullptr;

    // The two in-memory lists behind the grids.
    QList<NotaConsultaOperacao> tbnota;
    QList<MercadoriaConsultaOperacao> tbit_mercadoria;

    void btnfiltrarClick();
    void btnlimparClick();
    // Enter or double click on a grid.
    void abrirNota(QTableWidget* grade);

protected:
    void screenShown() override;
    void screenClosing() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void ajustarRotulos();
    void carregarMercadorias();
    StatusConsultaOperacao status() const;
    std::unique_ptr<db::Transaction> tr_;
    bool preenchendo_ = false;
};
