#pragma once
// The product cost sheet: a numbered sheet of the company pricing one
// product. Material lines are built from the composition at standard cost
// or last purchase, the fixed costs come from their register, the variable
// costs are edited on the sheet; the recalculation gives the sales price and
// the mark-up. It starts with a new, empty sheet under the next number.
#include "costing/planilha_custo.h"
#include "platform/db/memory_table.h"
#include "platform/db/transaction.h"
#include "platform/ui/screen.h"

#include <QDate>
#include <functional>
#include <optional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

class Tfrmmov_planilha_custo_produto : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_planilha_custo_produto(QWidget* parent = nullptr);
    ~Tfrmmov_planilha_custo_produto() override;

    QLineEdit* edtnumero = nullptr;
    QToolButton* btnanterior = nullptr;
    QToolButton* btnprocurar = nullptr;
    QToolButton* btnproximo = nullptr;
    QLineEdit* edtproduto = nullptr;
    QToolButton* btnproduto = nullptr;
    QLineEdit* edtreferencia = nullptr;
    QLineEdit* edtdescricao_produto = nullptr;
    QLineEdit* edtemissao = nullptr;
    QPushButton* btncusto_padrao = nullptr;
    QPushButton* btnultima_compra = nullptr;
    QTableView* dbit_planilha_custo_produto = nullptr;
    QLineEdit* edttotal_ipi = nullptr;
    QLineEdit* edtpercentual_frete = nullptr;
    QLineEdit* edttotal_frete = nullptr;
    QLineEdit* edttotal_materia_prima = nullptr;
    QLineEdit* edtpercentual_credito_icms = nullptr;
    QLineEdit* edttotal_credito_icms = nullptr;
    QLineEdit* edttotal_composicao = nullptr;
    QTableView* dbit_planilha_custo_fixo = nullptr;
    QLineEdit* edtpercentual_despesa_fixa = nullptr;
    QLineEdit* edttotal_despesa_fixa = nullptr;
    QLineEdit* edttotal_composicao_despesa_fixa = nullptr;
    QTableView* dbit_planilha_custo_variavel = nullptr;
    QPushButton* btnrecalcular = nullptr;
    QLineEdit* edtpercentual_despesa_variavel = nullptr;
    QLineEdit* edttotal_despesa_variavel = nullptr;
    QLineEdit* edtpercentual_lucro = nullptr;
    QLineEdit* edtvalor_lucro = nullptr;
    QLineEdit* edtpreco_venda = nullptr;
    QLineEdit* edtmarkup = nullptr;
    QCheckBox* cbinativo = nullptr;
    QPushButton* btnnovo = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnimprimir = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    // The working copy's lines.
    std::unique_ptr<db::MemoryTable> tbit_planilha_custo_produto;
    std::unique_ptr<db::MemoryTable> tbit_planilha_custo_variavel;
    std::unique_ptr<db::MemoryTable> tbit_planilha_custo_fixo;

    // The working sheet's header.
    int numero() const { return planilha_.numero; }
    QDate emissao() const { return planilha_.emissao; }
    QString inativo() const { return planilha_.inativo; }
    const PlanilhaCustoProduto& planilha() const { return planilha_; }
    // The sheet shown is a stored one.
    bool armazenada() const { return !nova_; }

    void btnlimparClick();
    void edtnumeroExit();
    void carregar(int numero);
    void navegar(PassoPlanilha passo);
    void edtnumeroButtonClick();
    void edtprodutoExit();
    void edtprodutoButtonClick();
    void btncusto_padraoClick();
    void btnultima_compraClick();
    void CalcularPlanilha();
    void btnGravarClick(ui::Trigger origem);
    void btnnovoClick();
    void btnExcluirClick();
    void btnimprimirClick();
    // Enter in the material grid.
    void dbit_planilha_custo_produtoEnter();
    // Enter in the variable-cost grid: the next column; from "% Perc." of a
    // line without a cost, "% Lucro"; past "Valor", the next line.
    void dbit_planilha_custo_variavelEnter();
    // F4 or the ellipsis button on "Código": the variable-cost lookup.
    void pesquisarCustoVariavel(int linha);

protected:
    void screenShown() override;
    void screenClosing() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void montarTela();
    void montarTabelas();
    // Steps 1 to 4 of the save: product and date given, the header posted.
    bool verificarCabecalho();
    void construir(custos::BaseCusto base);
    void lerCampos();
    void mostrar();
    void mostrarLinhas();
    void lerLinhas();
    void variavelDigitada(db::Field codigo);
    void somarVariaveis();
    // Entering the variable-cost grid from another field runs the header
    // checks, the cursor on "Código".
    void entrarGradeVariavel();
    // The variable-cost grid on a line, a new one appended past the last.
    void irLinhaVariavel(int linha);
    // A failed post of the sheet: a duplicate key is told and undone.
    void tratarErroGravacao(const std::exception& e);
    // Runs the writes and commits them; nothing when refused or failed (told).
    std::optional<ResultadoGravacaoPlanilha> executarGravacao(const std::function<ResultadoGravacaoPlanilha()>& escrever);
    void gravarLog(int numero, const QString& status);

    std::unique_ptr<db::Transaction> trplanilha_;
    PlanilhaCustoProduto planilha_;
    bool nova_ = true;
    bool carregando_ = false;
    QString numeroCarregado_;
    QMetaObject::Connection focoMudou_;
};
