#pragma once
// The sales position of a period: invoice and internal control totals,
// taxes, commissions, the average term and the quantities and amounts per
// product reference, with a drill-down to products and documents.
#include "commercial/posicao_venda.h"
#include "platform/db/memory_table.h"
#include "platform/ui/screen.h"

#include <memory>

class CampoDataRelatorio;
class QBoxLayout;
class QLineEdit;
class QPushButton;
class QTableView;

namespace db {
class Transaction;
}

// A read-only grid over a record set, whole rows selected.
QTableView* CriarGradeConsultaCommercial(QWidget* dona, const QString& nome, db::RecordSet& dados,
                                         const QList<QStringList>& colunas);

// Up on the grid's first row moves the focus to acima.
void SubirDaPrimeiraLinha(QTableView* grade, QWidget* acima);

// A row of buttons at the right end of the screen's bottom: {caption, name}.
QList<QPushButton*> BarraBotoesCommercial(QWidget* dona, QBoxLayout* raiz,
                                          const QList<std::pair<const char*, const char*>>& botoes);

class Tfrmcons_venda_posicao_global : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmcons_venda_posicao_global(QWidget* parent = nullptr);
    ~Tfrmcons_venda_posicao_global() override;

    std::unique_ptr<CampoDataRelatorio> edtdata_inicial;
    std::unique_ptr<CampoDataRelatorio> edtdata_final;
    std::unique_ptr<db::MemoryTable> tbtemp;
    QTableView* dbposicao_global = nullptr;
    QLineEdit* edttotal_produto_nota_01 = nullptr;
    QLineEdit* edttotal_produto_nota_02 = nullptr;
    QLineEdit* edttotal_nota_01 = nullptr;
    QLineEdit* edttotal_nota_02 = nullptr;
    QLineEdit* edtvalor_icms = nullptr;
    QLineEdit* edtvalor_ipi = nullptr;
    QLineEdit* edtvalor_comissao = nullptr;
    QLineEdit* edtprazo_medio = nullptr;
    QLineEdit* edttotal_produtos = nullptr;
    QLineEdit* edttotal_faturamento = nullptr;
    QPushButton* btngerar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    void btngerarClick();
    void btnlimparClick();
    void detalhar();

protected:
    void screenShown() override;

private:
    std::unique_ptr<db::Transaction> tr_;
};

class Tfrmcons_venda_posicao_global_detalhado : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmcons_venda_posicao_global_detalhado(QWidget* parent = nullptr);
    ~Tfrmcons_venda_posicao_global_detalhado() override;

    // The reference chosen (empty: items without reference) and the period.
    void definir(const QString& referencia, const QDate& inicio, const QDate& fim);

    std::unique_ptr<db::MemoryTable> tbproduto;
    std::unique_ptr<db::MemoryTable> tbcliente;
    QTableView* dbproduto = nullptr;
    QTableView* dbcliente = nullptr;
    QPushButton* btnSair = nullptr;

    // The products of the reference handed over, then the documents of the first.
    void carregar();
    void carregarDocumentos();

protected:
    void screenShown() override;

private:
    std::unique_ptr<db::Transaction> tr_;
    QList<LinhaProdutoPosicao> produtos_;
    QString referencia_;
    QDate inicio_, fim_;
    bool ocupado_ = false;
};
