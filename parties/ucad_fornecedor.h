#pragma once
// Suppliers of the company: identification and tax data, address, phones and
// contacts, the type, operation nature and account used when buying from
// them, their representative, bank details, the terms of suppliers that are
// banks or factoring companies, the SPED participant code (given by the
// database) and their numbered properties. Other screens register or update
// a supplier through CadastrarFornecedorAutomatico.
#include "fiscal_tables/cadastros_fiscais.h"
#include "frames/grade_detalhe.h"
#include "parties/campos_parte.h"

#include <QVariantList>

#include <optional>

class QComboBox;
class QGroupBox;
class QTabWidget;
class SaidaCampoCnpjCpf;
struct CidadeEndereco;

// The automatic registration: a screen sets one flag and the values before
// it opens the supplier screen, which reads them when shown.
inline bool CadastroAutomaticoNovo = false;
inline bool CadastroAutomaticoAlteracao = false;
inline QString CadastroAutomaticoCnpjCpf;
inline QString CadastroAutomaticoIeRg;
inline QString CadastroAutomaticoNome;
inline QString CadastroAutomaticoFantasia;
inline QString CadastroAutomaticoEndereco;
inline QString CadastroAutomaticoNumeroEndereco;
inline QString CadastroAutomaticoComplemento;
inline QString CadastroAutomaticoBairro;
inline QString CadastroAutomaticoCep;
inline QString CadastroAutomaticoFone;
inline QString CadastroAutomaticoEmail;
inline int CadastroAutomaticoCidade = 0;
// 1 or 2 Simples Nacional, 3 the normal regime, anything else none.
inline int CadastroAutomaticoRegime = 0;
// Puts the flags and values back to their start values.
void ReiniciarCadastroAutomatico();

struct DadosFornecedorAutomatico {
    QString cnpjCpf, ieRg, nome, fantasia, endereco, numeroEndereco, complemento, bairro, cep, fone, email;
    int cidade = 0;
    int regime = 0;
    // The values the register keeps only the start of, as "- field: whole
    // text" lines, for the user to see before saving.
    QStringList reduzidos;
};

enum class CadastroAutomatico {
    Novo,      // a new supplier with the values
    Alteracao, // the stored supplier with the values; empty values keep what is stored
};

// Opens the supplier screen modal on a new supplier or on the stored supplier
// `fornecedor`, with the values handed for the user to review and save with
// the usual checks. Answers the code the supplier was stored under, 0 when
// the user did not save it. The hand-over is reset afterwards.
int CadastrarFornecedorAutomatico(CadastroAutomatico modo, int fornecedor, const DadosFornecedorAutomatico& dados);

class Tfrmcad_fornecedor : public TfrmCadastroFiscal {
    Q_OBJECT
public:
    explicit Tfrmcad_fornecedor(QWidget* parent = nullptr);

    // Header.
    ui::DataLineEdit* edtparticipante_sped_fiscal = nullptr;
    ui::DataLineEdit* edtcnpj_cpf = nullptr;
    ui::DataLineEdit* edtie_rg = nullptr;
    ui::DataLineEdit* edtnome = nullptr;
    ui::DataLineEdit* edtfantasia = nullptr;
    ui::DataLineEdit* edtendereco = nullptr;
    ui::DataLineEdit* edtnumero_endereco = nullptr;
    ui::DataLineEdit* edtcomplemento = nullptr;
    ui::DataLineEdit* edtbairro = nullptr;
    ui::DataCodeEdit* edtcep = nullptr;
    ui::DataCodeEdit* edtcidade = nullptr;
    QComboBox* cbestado = nullptr; // the city's state, shown only
    ui::DataCodeEdit* edtpais = nullptr;
    ui::DataLineEdit* edtfone = nullptr;
    ui::DataLineEdit* edtfone_02 = nullptr;
    ui::DataLineEdit* edtfax = nullptr;
    ui::DataLineEdit* edtcelular = nullptr;
    ui::DataCodeEdit* edttipo_fornecedor = nullptr;
    ui::DataCodeEdit* edtnatureza_operacao = nullptr;
    ui::DataCodeEdit* edtplano_contas = nullptr;
    ui::DataCodeEdit* edtrepresentante = nullptr;
    ui::DataComboBox* cbregime_tributacao = nullptr;
    ui::DataLineEdit* edtdata_cadastro = nullptr;
    // Pages.
    QTabWidget* pc = nullptr;
    ui::DataLineEdit* edtcontato_financeiro = nullptr;
    ui::DataLineEdit* edtcontato_venda = nullptr;
    ui::DataCodeEdit* edtramo_atividade = nullptr;
    ui::DataLineEdit* edtemail = nullptr;
    ui::DataLineEdit* edthome_page = nullptr;
    ui::DataMemo* mmobservacao = nullptr;
    ui::DataCodeEdit* edtbanco = nullptr;
    ui::DataLineEdit* edtagencia = nullptr;
    ui::DataLineEdit* edtnumero_conta = nullptr;
    ui::DataCheckBox* ckrecebe_email_mala_direta = nullptr;
    QGroupBox* gbrepresentante = nullptr;
    QLineEdit* edtendereco_representante = nullptr;
    QLineEdit* edtcidade_representante = nullptr;
    QLineEdit* edtemail_representante = nullptr;
    QLineEdit* edtfone_representante = nullptr;
    QLineEdit* edtfax_representante = nullptr;
    QLineEdit* edtcelular_representante = nullptr;
    ui::DataComboBox* cbtipo_instituicao_financeira = nullptr;
    ui::DataLineEdit* edttaxa_juros_mensal_instituicao = nullptr;
    ui::DataComboBox* cbformula_calculo_instituicao = nullptr;
    GradeDetalhe* dbpropriedade = nullptr; // IT_FORNECEDOR_PROPRIEDADE
    QPushButton* btnImprimir = nullptr;
    SaidaCampoCnpjCpf* saidaCnpjCpf = nullptr;

    // "&Imprimir": the supplier sheet, unsaved changes saved first.
    void imprimir();
    // Entering the property grid: a new or changed supplier is saved first.
    bool entrarGrade();
    // The postal-code rule on a postal code typed or chosen.
    // Typed (not chosen in the lookup): a postal code without its city is refused.
    QVariant cepInformado(const QString& cep, bool digitado = false);
    // The city rule on a city code typed.
    QVariant cidadeDigitada(const QString& texto);
    // A number another supplier holds was typed (leaving "CNPJ / CPF").
    void cnpjCpfExistente(const QString& numero);
    // The row differs from what was loaded (the CNPJ/CPF aside).
    bool registroAlterado() const;

protected:
    void screenShown() override;
    void prepararTela() override;
    void iniciarRegistro() override;
    void registroCarregado() override;
    bool verificarCampos() override;
    void antesGravar() override;
    void aposGravar(const QVariant& codigo) override;
    bool podeExcluir() override;
    void excluirDetalhes(db::Transaction& tr) override;

private:
    void montarPaginas();
    void montarPropriedades(QWidget* pagina);
    void iniciarAutomatico();
    void mostrarCidade(const std::optional<CidadeEndereco>& cidade);
    // The city's country (and with comCodigo the city itself) on the row.
    void definirCidade(const std::optional<CidadeEndereco>& cidade, bool comCodigo = true);
    std::optional<CidadeEndereco> cidadeDoRegistro();
    void aplicarRegraNatureza(const QVariant& codigo);
    void mostrarRepresentante(const QVariant& codigo);
    void reabrirPropriedades();
    int proximaPropriedade();
    bool perguntar(const QString& pergunta, QWidget* campo);
    bool exigir(const QString& coluna, const QString& rotulo, QWidget* campo);
    void colorirObrigatorio(QWidget* campo, bool obrigatorio);

    ValoresCarregados valoresCarregados_{{QStringLiteral("CNPJ_CPF")}};
    bool automatico_ = false;
};
