#pragma once
// Employees of the company: documents, address by postal code, bank, cost
// centre, department, position and schedule, salary with the premiums and
// the hourly cost computed from them, time card, the linked system user,
// exams, and on the page "Advertência" the employee's warnings, each with
// its printed letter.
#include "fiscal_tables/cadastros_fiscais.h"
#include "frames/grade_detalhe.h"
#include "parties/campos_parte.h"

class QTabWidget;
class QLineEdit;

// An employee code the employee screen opens on show (then back to 0): the
// job-application screen hands its employee over through it.
inline int FuncionarioAtual = 0;
inline void DefinirFuncionarioAtual(int codigo)
{
    FuncionarioAtual = codigo;
}

class Tfrmcad_funcionario : public TfrmCadastroFiscal {
    Q_OBJECT
public:
    explicit Tfrmcad_funcionario(QWidget* parent = nullptr);

    ui::DataLineEdit* edtnome = nullptr;
    ui::DataLineEdit* edtfantasia = nullptr;
    ui::DataCodeEdit* edtusuario_sistema = nullptr;
    ui::DataLineEdit* edtendereco = nullptr;
    ui::DataLineEdit* edtbairro = nullptr;
    ui::DataCodeEdit* edtcep = nullptr;
    QLineEdit* edtcidade = nullptr;
    QLineEdit* edtestado = nullptr;
    ui::DataLineEdit* edtfone = nullptr;
    ui::DataLineEdit* edtcelular = nullptr;
    ui::DataLineEdit* edtdata_nascimento = nullptr;
    ui::DataLineEdit* edtcpf = nullptr;
    ui::DataLineEdit* edtrg = nullptr;
    ui::DataComboBox* cbestado_civil = nullptr;
    ui::DataCodeEdit* edtcentro_custo = nullptr;
    ui::DataCodeEdit* edtbanco = nullptr;
    ui::DataComboBox* cbtipo_salario = nullptr;
    ui::DataLineEdit* edtsalario = nullptr;
    ui::DataLineEdit* edtquantidade_horas_mensais = nullptr;
    ui::DataLineEdit* edtcusto_hora_mensal = nullptr;
    ui::DataLineEdit* edtnumero_cartao_ponto = nullptr;
    ui::DataCodeEdit* edtdepartamento = nullptr;
    ui::DataCodeEdit* edtcargo = nullptr;
    ui::DataCodeEdit* edthorario = nullptr;
    ui::DataCheckBox* ckadicional_insalubridade = nullptr;
    ui::DataLineEdit* edtgrau_insalubridade = nullptr;
    ui::DataCheckBox* ckadicional_noturno = nullptr;
    ui::DataMemo* mmobservacao = nullptr;
    QTabWidget* pc = nullptr;
    GradeDetalhe* dbadvertencia = nullptr; // FUNCIONARIO_ADVERTENCIA
    QPushButton* btnImprimir = nullptr;

    // The hourly cost computed again from the row (leaving a salary field).
    void recalcularCustoHora();
    // Leaving "CPF" and "Nº Cartão Ponto".
    void sairCpf();
    void sairCartaoPonto();
    // "&Imprimir": the employee saved, then the sheet offered.
    void imprimir();
    // The letter of the grid's current warning, to the destination asked.
    void imprimirAdvertencia();
    // Entering the warnings grid saves the employee first.
    bool entrarGrade();

protected:
    void prepararTela() override;
    void registroCarregado() override;
    bool verificarCampos() override;
    void excluirDetalhes(db::Transaction& tr) override;
    void aposGravar(const QVariant& codigo) override;
    void iniciarRegistro() override;
    void screenShown() override;
    void screenClosing() override;
    QString textoPesquisaPropria() const override;
    // Unsaved typing is not dropped without the user's word.
    // The screen asks its own question (discard or stay) in place of the frame's.
    bool screenMayClose() override;

private:
    void montarCabecalho();
    void montarPaginas();
    void montarAdvertencias(QWidget* pagina);
    // Shows the city and state of a postal code; a typed one not on file is emptied.
    void lerCep(const QString& cep, bool digitado);
    // Another employee of the company (not the row on screen) whose column holds the value.
    struct Outro {
        int codigo = 0;
        QString nome;
    };
    std::optional<Outro> outroFuncionario(const QString& coluna, const QVariant& valor);
    // A CPF or card another employee holds: asks to open that employee.
    void oferecerOutro(const QString& descricao, const Outro& outro);
    // The refusal of a user another employee is linked to.
    std::optional<QString> usuarioDeOutro(const QVariant& usuario);
    // The refusal of a CPF or time card another employee holds, and the field to fix.
    std::optional<std::pair<QString, QWidget*>> numeroDeOutro();
    void oferecerImpressao(int codigo);

    ValoresCarregados carregados_;
    bool linhaMostrada_ = false;
};
