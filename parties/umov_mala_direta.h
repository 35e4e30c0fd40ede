#pragma once
// The direct mailing screen: one e-mail (subject, body, attachment) and its
// recipients among the customers, suppliers or sales representatives, filled
// by a filter or typed in the grid, printed, and sent in the background.
#include "frames/grade_detalhe.h"
#include "frames/relatorio_base.h"
#include "platform/report/report.h"

#include <QPointer>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class Tfrmmov_mala_direta : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_mala_direta(QWidget* parent = nullptr);
    ~Tfrmmov_mala_direta() override;

    ui::DataLineEdit* edtnumero = nullptr; // the frame's code field
    ui::DataComboBox* cbfiltro = nullptr;
    ui::DataLineEdit* edtemissao = nullptr;
    ui::DataCodeEdit* edtramo_atividade = nullptr;
    QPushButton* btnfiltrar = nullptr;
    QGroupBox* gbtipo_email = nullptr;
    ui::DataCheckBox* cbemail_nfe = nullptr;
    ui::DataCheckBox* cbemail_compras = nullptr;
    ui::DataCheckBox* cbemail_financeiro = nullptr;
    GradeDetalhe* dbmala_direta = nullptr; // IT_MALA_DIRETA
    QLineEdit* RxDBComboEdit1 = nullptr;
    QLabel* lblcontador = nullptr;
    QPushButton* btnmarcar_nao_enviado = nullptr;
    ui::DataLineEdit* edtassunto = nullptr;
    ui::DataLineEdit* edtendereco_arquivo_mala_direta = nullptr;
    QToolButton* cbabrir_arquivo = nullptr;
    ui::DataMemo* metexto_corpo_email = nullptr;
    ui::DataLineEdit* edtstatus = nullptr;
    QPushButton* btnemail = nullptr;
    QPushButton* btnImprimir = nullptr;

    // The kind of the mailing shown ("Cliente", "Fornecedor", "Representante").
    QString tipo() const;
    // Entering the grid: the mailing is stored first (no subject needed).
    bool entrarGrade();
    // "Filtrar": adds the parties that accept mailings and are not listed yet.
    void filtrar();
    // Adds an entry with the address list (nothing when it is blank).
    void IncluirDestinatario(int codigo, const QString& lista);
    // "Marcar todos como não enviado".
    void marcarNaoEnviado();
    enum class ResultadoEnvio { Iniciado, Recusado, Interrompido };
    // "E-mail": the checks, the question and the start of the sender.
    ResultadoEnvio SolicitarEnvio();
    // "&Imprimir": the list of entries.
    void imprimir();
    // The list's report with its rows (tests read its pages).
    report::Report& relatorioLista() { return *qrlista_; }
    // The file dialog of the attachment (button and F4).
    void escolherArquivo();

protected:
    void valoresPadrao(db::RecordSet& r) override;
    bool verificarCampos() override;
    void antesGravar() override;
    void aposGravar(const QVariant& codigo) override;
    void registroCarregado() override;
    void excluirDetalhes(db::Transaction& tr) override;

private:
    void aplicarLayoutTipo();
    void reabrirEntradas();
    void atualizarContador();
    int proximaSequencia();
    int numeroMostrado() const;
    int quantidadeEntradas();
    // The kind's register row of a code (active, accepting mailings): fills
    // the entry's name, phone and address list; false when none.
    bool preencherEntrada(int codigo);
    QString pesquisarDestinatario();
    QString cadastrarDestinatario();
    bool gravacaoPedida() const;
    void montarLista();

    std::unique_ptr<report::Report> qrlista_;
    std::unique_ptr<db::Query> qrlista_dados_;
    FonteRegistros fonteLista_;
};
