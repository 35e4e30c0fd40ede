#pragma once
// The invoice lookups: the company's invoices by number, emission date or
// customer name, and the items of one invoice.
#include "frames/consulta_base.h"
#include "platform/db/query.h"
#include "platform/ui/screen.h"

#include <memory>

class QTableView;
class QPushButton;

// When not blank, the invoice lookup lists only invoices of that status.
inline QString StatusPesquisaNota;
// The company whose invoices the lookup lists; 0: EmpresaAtual.
inline int EmpresaPesquisaNota = 0;

// Answers the chosen invoice's number in CodigoSelecionado and its series in
// SerieDocumento; leaving without a choice touches neither.
class Tfrmcons_nota_fiscal_venda : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_nota_fiscal_venda(QWidget* parent = nullptr);

protected:
    void aoEscolher() override;
};

// The items of invoice NumeroDocumento in the caller's series
// (SerieDocumento; the company's invoice series when none is handed).
// Answers the product in CodigoSelecionado and its description in
// TextoPesquisa.
class Tfrmcons_nota_fiscal_venda_produto : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmcons_nota_fiscal_venda_produto(QWidget* parent = nullptr);
    ~Tfrmcons_nota_fiscal_venda_produto() override;

    QTableView* grade;
    QPushButton* btnVoltar;
    QPushButton* btnSair;
    db::Query& itens() { return *qrit_nota_; }
    void escolher();

protected:
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    std::unique_ptr<db::Transaction> trgeral_;
    std::unique_ptr<db::Query> qrit_nota_;
};
