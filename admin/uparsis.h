#pragma once
// The company data screen: name, address, registrations and contacts of the
// current company's PARSIS row, and the accountant's data for SPED Fiscal.
// It always works on the row of EmpresaAtual; a company without a row gets a
// new one here, and the program cannot go on without it.
#include "platform/db/editable_dataset.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/data_controls.h"
#include "platform/ui/screen.h"

#include <memory>

class QGroupBox;
class QPushButton;

inline const QString MensagemEmpresaNaoInformada =
    QStringLiteral("Informe os dados da Empresa Usuária do Sistema. Caso não seja informado, o sistema não será "
                   "executado. Verifique...");

// The commission due day a new company starts with: the configuration screen
// requires one (1 to 28) on every save, and a company that pays no commission
// never sets it.
inline constexpr int DiaVencimentoComissaoNovaEmpresa = 10;

class Tfrmparsis : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmparsis(QWidget* parent = nullptr);
    ~Tfrmparsis() override;

    std::unique_ptr<db::Transaction> trquery1;
    std::unique_ptr<db::Transaction> trgeral;
    std::unique_ptr<db::EditableDataset> query1;
    std::unique_ptr<db::Query> qrcidade;
    ui::DataSource* dsquery1 = nullptr;

    QGroupBox* gbempresa = nullptr;
    QGroupBox* gbcontabilista = nullptr;
    ui::DataLineEdit* edtinstituicao = nullptr;
    ui::DataLineEdit* edtnome_fantasia = nullptr;
    ui::DataLineEdit* edtendereco = nullptr;
    ui::DataLineEdit* edtnumero = nullptr;
    ui::DataLineEdit* edtbairro = nullptr;
    ui::DataLineEdit* edtcep = nullptr;
    ui::DataCodeEdit* edtcodigo_cidade = nullptr; // its description is "Cidade" (CIDADE)
    ui::DataComboBox* cbestado = nullptr;
    ui::DataLineEdit* edtcnpj = nullptr;
    ui::DataLineEdit* edtie = nullptr;
    ui::DataLineEdit* edtinscricao_municipal = nullptr;
    ui::DataLineEdit* edtfone = nullptr;
    ui::DataLineEdit* edtfax = nullptr;
    ui::DataLineEdit* edtemail = nullptr;
    ui::DataLineEdit* edthome_page = nullptr;
    ui::DataLineEdit* edtresponsavel = nullptr;
    ui::DataComboBox* cbperfil_efd = nullptr;
    ui::DataComboBox* cbindicador_tipo_atividade_efd = nullptr;
    ui::DataLineEdit* edtnome_contabilista = nullptr;
    ui::DataLineEdit* edtcpf_contabilista = nullptr;
    ui::DataLineEdit* edtcrc_contabilista = nullptr;
    ui::DataLineEdit* edtcnpj_contabilidade = nullptr;
    ui::DataLineEdit* edtendereco_contabilidade = nullptr;
    ui::DataLineEdit* edtnumero_endereco_contabilidade = nullptr;
    ui::DataLineEdit* edtcomplemento_contabilidade = nullptr;
    ui::DataLineEdit* edtbairro_contabilidade = nullptr;
    ui::DataLineEdit* edtcep_contabilidade = nullptr;
    ui::DataCodeEdit* edtcidade_contabilidade = nullptr; // description: NOME_CIDADE_CONTABILIDADE
    ui::DataLineEdit* edtestado_contabilidade = nullptr;
    ui::DataLineEdit* edtfone_contabilidade = nullptr;
    ui::DataLineEdit* edtfax_contabilidade = nullptr;
    ui::DataLineEdit* edtemail_contabilidade = nullptr;
    ui::DataCheckBox* cbinativo = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnSair = nullptr;

    // The stored row in edit state, or a new row for a company without one
    // ("&Cancelar" does the same).
    void Carregar();
    void btnGravarClick();
    // The city lookup of the company (false) or of the accountant (true).
    void PesquisarCidade(bool contabilidade);
    // Fills the code, name and state of the city (cleared when not found).
    void PreencherCidade(bool contabilidade, int codigo);
    void edtcnpjExit();
    void edtcpf_contabilistaExit();
    void edtcnpj_contabilidadeExit();
    // The tax bookkeeping's fields, shown when the company keeps it.
    void prepareLayout() override;

protected:
    void screenShown() override;
    void screenClosing() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void montar();
    void abrirCadastroCidade();
    // True when the focus is going to "&Sair" or "&Cancelar": no message then.
    bool saindo() const;
    // The text refused: the message, then the focus back on the field.
    void recusar(ui::DataLineEdit* campo, const QString& mensagem, bool selecionar);
    void documentoContabilidade(ui::DataLineEdit* campo, const QString& coluna, bool cpf);
    bool linhaGravada();
    bool fechado_ = false;
};

// The screens of the company and installation parameters, for the form opener.
void RegistrarTelasParametros();
