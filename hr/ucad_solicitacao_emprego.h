#pragma once
// Job applications of the company: personal and family data, address by
// postal code, the position wanted, status, courses, motivation and the
// interviewer's impression, the applicant's photo and the former jobs; from
// a stored application the printed form and the hiring ("Criar
// Funcionário"). And its lookup, by registration date or name.
#include "fiscal_tables/cadastros_fiscais.h"
#include "frames/consulta_base.h"
#include "frames/grade_detalhe.h"
#include "parties/campos_parte.h"

class QLabel;
class QLineEdit;
class QTabWidget;

// The largest photo stored (bytes).
inline constexpr qint64 TamanhoMaximoFotoSolicitacao = 5 * 1024 * 1024;

class Tfrmcad_solicitacao_emprego : public TfrmCadastroFiscal {
    Q_OBJECT
public:
    explicit Tfrmcad_solicitacao_emprego(QWidget* parent = nullptr);

    ui::DataLineEdit* edtnome = nullptr;
    ui::DataLineEdit* edtcpf = nullptr;
    ui::DataLineEdit* edtorgao_emissor = nullptr;
    ui::DataLineEdit* edtdata_cadastro = nullptr;
    ui::DataLineEdit* edtdata_nascimento = nullptr;
    ui::DataCodeEdit* edtcep = nullptr;
    QLineEdit* edtcidade = nullptr;
    QLineEdit* edtestado = nullptr;
    QLineEdit* edtidade = nullptr;
    ui::DataComboBox* cbtrabalhando_atualmente = nullptr;
    ui::DataLineEdit* edtdata_saida_ultimo_emprego = nullptr;
    QLineEdit* edttempo_parado_ultimo_emprego = nullptr;
    ui::DataCodeEdit* edtsituacao = nullptr;
    ui::DataLineEdit* edtestatura = nullptr;
    QTabWidget* pc = nullptr;
    GradeDetalhe* dbexperiencia = nullptr; // IT_SOLICITACAO_EMPREGO_EXP_PROF
    ui::DataImage* imgfoto = nullptr;
    QPushButton* btnfoto = nullptr;
    QPushButton* btnlimpar_imagem = nullptr;
    QPushButton* btnvisualizar = nullptr; // "Criar Funcionário"
    QPushButton* btnImprimir = nullptr;

    // Leaving "CPF" (and "Orgão Emissor").
    void sairCpf();
    // "Trabalhando atualmente?" or the leaving date changed.
    void trabalhoAlterado();
    // The photo from a file (the click on the picture asks for it); false
    // when it was refused (told why).
    bool carregarFoto(const QString& arquivo);
    void limparFoto();
    // "Criar Funcionário".
    void criarFuncionario();
    // "&Imprimir": saved first, then the form offered.
    void imprimir();

protected:
    void valoresPadrao(db::RecordSet& registro) override;
    void prepararTela() override;
    void registroCarregado() override;
    bool verificarCampos() override;
    void antesGravar() override;
    void excluirDetalhes(db::Transaction& tr) override;
    void aposGravar(const QVariant& codigo) override;
    void aoLimpar() override;
    void screenShown() override;
    void screenClosing() override;
    QString textoPesquisaPropria() const override;
    // The screen asks its own question (discard or stay) in place of the frame's.
    bool screenMayClose() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void montarCampos();
    void montarPaginas();
    void montarExperiencia(QWidget* pagina);
    void lerCep(const QString& cep, bool digitado);
    void calcularCampos();
    void mostrarFoto();
    bool entrarGrade();
    void oferecerImpressao(int codigo);
    void definir(const QString& coluna, const QVariant& valor);

    ValoresCarregados carregados_;
    bool linhaMostrada_ = false;
};

class Tfrmcons_solicitacao_emprego : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_solicitacao_emprego(QWidget* parent = nullptr);

protected:
    void screenShown() override;
};
