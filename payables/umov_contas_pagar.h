#pragma once
// The payable title list of one supplier (asked when the screen opens):
// pending, paid or all titles with their totals, days late and the
// supplier's advance balance. From the list a title is settled, altered or
// deleted; marked (or all listed) titles are paid in cash or with cheques;
// the invoice receipt is confirmed; a receipt is issued.
//
// The list is read-only: every change is a guarded operation of the title
// writer in a transaction of its own. The screen keeps the keys it marked:
// "Limpar", F11, a finished payment and closing clear only those.
#include "frames/protocolo_pesquisa.h"
#include "payables/lista_pagar.h"
#include "platform/ui/screen.h"

#include <QList>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimer;

class TfrmListaContasPagar : public ui::Screen {
    Q_OBJECT
public:
    struct Declaracao {
        QString nomeFormulario;
        // Every supplier's titles narrowed by the filter dialog (F11), in
        // place of one supplier's.
        bool porFiltro = false;
    };
    explicit TfrmListaContasPagar(const Declaracao& declaracao, QWidget* parent = nullptr);

    QTableWidget* DBGrid1 = nullptr;
    QRadioButton* rbpendente = nullptr;
    QRadioButton* rbpago = nullptr;
    QRadioButton* rbtodos = nullptr;
    QLineEdit* edtjuros = nullptr;
    QLineEdit* edtdesconto = nullptr;
    QLineEdit* edtvalor_pago = nullptr;
    QLineEdit* edtvalor = nullptr;
    QLineEdit* edtsaldo = nullptr;
    QLineEdit* edtsaldo_adiantamento = nullptr;
    QLabel* lblsaldo_adiantamento = nullptr;
    QLabel* lblfuncoes = nullptr;
    QLineEdit* edtreferencia = nullptr;
    QLineEdit* edtobservacao = nullptr;
    // Every supplier's list only: the current row's supplier and status.
    QLineEdit* edtfornecedor = nullptr;
    QLineEdit* edtnome_fornecedor_titulo = nullptr;
    QLineEdit* edtsituacao_titulo = nullptr;
    QLineEdit* edtdescricao_situacao_titulo = nullptr;
    QPushButton* btnpagar = nullptr;
    QPushButton* btnalterar = nullptr;
    QPushButton* btnexcluir = nullptr;
    QPushButton* btnimprimir = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnSair = nullptr;
    QPushButton* btnfiltrar = nullptr; // every supplier's list only
    QMenu* pmOpcao = nullptr;
    QAction* actSelecionar = nullptr;
    QAction* actConfirmacao = nullptr;
    QAction* actDinheiro = nullptr;
    QAction* actChequesEmpresa = nullptr;
    QAction* actChequesTerceiros = nullptr;

    const QList<TituloPagar>& titulos() const { return titulos_; }
    const QList<ChaveTituloPagar>& marcados() const { return marcados_; }
    int fornecedor() const { return fornecedor_; }
    int linhaAtual() const;
    void irParaLinha(int linha);

    void FiltraTitulos();
    void selecionarRegistro();
    void confirmacaoFatura();
    void pagar();
    void alterar();
    void excluir();
    void imprimir();
    void limpar();
    void pagamentoDinheiro();
    void pagamentoCheques(bool daEmpresa);
    void contaAdiantamento();
    void historicoCliente();
    void ordenarPorColuna(int coluna);
    bool escolherFornecedor(); // false: the screen closes
    // The filtered list: the filter dialog, then the list anew.
    void opcoesFiltro();
    const FiltroPesquisaEstruturado& filtro() const { return filtro_; }
    // Every listed title belongs to one supplier (also when none is listed).
    bool umFornecedor() const;

protected:
    void screenShown() override;
    void screenClosing() override;

private:
    void guardaChaveTitulo();
    double saldoSelecionado() const;
    void desmarcarProprios();
    void mostrarAtual();
    void preencherGrade();

    Declaracao decl_;
    QList<TituloPagar> titulos_;
    QList<ChaveTituloPagar> marcados_;
    QString ordem_;
    // The supplier the actions work for: the screen's, or the current row's
    // in the filtered list.
    int fornecedorDaLinha() const;
    int fornecedor_ = 0;
    FiltroPesquisaEstruturado filtro_;
    QTimer* dica_ = nullptr;
};

class Tfrmmov_contas_pagar : public TfrmListaContasPagar {
    Q_OBJECT
public:
    explicit Tfrmmov_contas_pagar(QWidget* parent = nullptr);
};

// "Baixa das Contas a Pagar (Filtros)...": the titles of every supplier,
// narrowed by the filter dialog, settled from one list.
class Tfrmmov_contas_pagar_filtro : public TfrmListaContasPagar {
    Q_OBJECT
public:
    explicit Tfrmmov_contas_pagar_filtro(QWidget* parent = nullptr);
};
