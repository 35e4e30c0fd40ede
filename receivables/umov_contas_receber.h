#pragma once
// The receivables lists: one customer's titles (asked when the screen
// opens) or every customer's narrowed by the filter dialog. From the list a
// title is settled, its occurrences recorded, altered or deleted; marked or
// listed titles are settled with one cash amount; documents are printed.
//
// The screen keeps the keys it marked: "Limpar", F11, a finished run and
// closing clear only those.
#include "platform/ui/screen.h"
#include "receivables/baixa_receber.h"

#include <QList>

class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimer;

class TfrmListaContasReceber : public ui::Screen {
    Q_OBJECT
public:
    // What differs between the two lists.
    struct Declaracao {
        bool porCliente = true; // one customer, asked when opened
        QString nomeFormulario;
    };
    TfrmListaContasReceber(const Declaracao& declaracao, QWidget* parent = nullptr);

    QTableWidget* DBGrid1 = nullptr;
    QRadioButton* rbpendente = nullptr;
    QRadioButton* rbpago = nullptr;
    QRadioButton* rbtodos = nullptr;
    QLineEdit* edtsaldo = nullptr;
    QLineEdit* edtvalor_selecionado = nullptr;
    // Per customer only.
    QLineEdit* edtjuros = nullptr;
    QLineEdit* edtatraso = nullptr;
    QLineEdit* edtvalor_pago = nullptr;
    QLineEdit* edtvalor = nullptr;
    QLineEdit* edtsaldo_adiantamento = nullptr;
    QLabel* lblsaldo_adiantamento = nullptr;
    QLabel* lblbanco = nullptr;
    QLabel* lblfuncoes = nullptr;
    QLineEdit* edtreferencia = nullptr;
    // The current title's customer, representative, instruction and status
    // (the list of every customer only).
    QLineEdit* edtcliente = nullptr;
    QLineEdit* edtnome_cliente = nullptr;
    QLineEdit* edtvendedor = nullptr;
    QLineEdit* edtnome_vendedor = nullptr;
    QLineEdit* edtinstrucao = nullptr;
    QLineEdit* edtdescricao_instrucao = nullptr;
    QLineEdit* edtsituacao = nullptr;
    QLineEdit* edtdescricao_situacao = nullptr;
    QLineEdit* edtobservacao = nullptr;
    QPushButton* btnbaixar = nullptr;
    QPushButton* btnalterar = nullptr;
    QPushButton* btnfiltrar = nullptr;
    QPushButton* btnexcluir = nullptr;
    QPushButton* btnimprimir = nullptr;
    QPushButton* btnopcoes = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnsair = nullptr;
    QMenu* pmOpcao = nullptr;
    QAction* actSelecionar = nullptr;
    QAction* actDinheiro = nullptr;
    QAction* actCheques = nullptr;

    const QList<Titulo>& titulos() const { return titulos_; }
    const QList<ChaveTitulo>& marcados() const { return marcados_; }
    int linhaAtual() const;
    void irParaLinha(int linha);

    // The list's actions.
    void FiltraTitulos();
    void selecionarRegistro();
    void acaoTitulo(); // "Baixar" / "Registrar"
    void baixaDinheiro();
    void baixaCheques();
    void alterar();
    void excluir();
    void imprimir();
    void limpar();
    void ocorrencia();
    void sac();
    void contaAdiantamento();
    void historicoCliente();
    void ordenarPorColuna(int coluna);
    void filtrar();
    bool escolherCliente(); // the customer lookup; false: the screen closes

    int cliente() const { return cliente_; }
    const FiltroPesquisaEstruturado& filtro() const { return filtro_; }
    void definirFiltro(const FiltroPesquisaEstruturado& filtro) { filtro_ = filtro; }

protected:
    void screenShown() override;
    void screenClosing() override;

private:
    void guardaChaveTitulo();
    void desmarcarProprios();
    void mostrarAtual();
    void preencherGrade();
    double saldoAdiantamento() const;
    // The balances the settlement runs are measured against: the list's
    // (or, in the list of every customer with nothing marked, the
    // customer's open titles') and the marked titles'.
    void saldosDaBaixa(double saldo, bool clienteInteiro);
    QString tituloTela() const;

    Declaracao decl_;
    QList<Titulo> titulos_;
    QList<JurosTitulo> juros_;
    QList<ChaveTitulo> marcados_;
    FiltroPesquisaEstruturado filtro_;
    QString ordem_;
    int cliente_ = 0;
    QTimer* dica_ = nullptr;
    bool tituloUnicoCliente_ = true;
};

class Tfrmmov_contas_receber : public TfrmListaContasReceber {
    Q_OBJECT
public:
    explicit Tfrmmov_contas_receber(QWidget* parent = nullptr);
};
