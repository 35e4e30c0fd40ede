#pragma once
// Customers of the company: identification and tax data, the address filled
// from the postal code or the city, phones and contacts, the sales terms,
// carriers and e-mails, remarks, lent equipment and the credit-bureau
// queries with their PDF files. A save may copy the customer into the other
// active companies; the delivery and billing addresses and the sale-block
// reason have screens of their own.
#include "fiscal_tables/cadastros_fiscais.h"
#include "frames/grade_detalhe.h"
#include "parties/campos_parte.h"

#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QTabWidget;
class SaidaCampoCnpjCpf;
struct CidadeEndereco;

// The result of copying a saved customer into the other active companies.
struct CopiaCliente {
    QList<int> gravadas;   // companies written
    QList<int> recusadas;  // companies where another customer holds the code
    QList<int> semDireito; // companies where the person may not write customers
};
// Copies the stored customer (empresa, codigo) into every other active
// company, in one transaction: a company gets it where the code is free or
// holds the same customer. Codes of the company's own tables are kept only
// where that row exists in the receiving company. falhar (tests) runs before
// each company's write.
CopiaCliente CopiarClienteOutrasEmpresas(int empresa, int codigo,
                                         const std::function<void(int empresa)>& falhar = {});


class Tfrmcad_cliente : public TfrmCadastroFiscal {
    Q_OBJECT
public:
    explicit Tfrmcad_cliente(QWidget* parent = nullptr);

    // Header.
    ui::DataComboBox* cbtipo_ie = nullptr;
    ui::DataCodeEdit* edtassociado = nullptr;
    ui::DataComboBox* cbtipo_lista_tabela_preco = nullptr;
    ui::DataLineEdit* edtnome = nullptr;
    ui::DataLineEdit* edtfantasia = nullptr;
    ui::DataLineEdit* edtdata_cadastro = nullptr;
    ui::DataLineEdit* edtdata_fundacao = nullptr;
    ui::DataLineEdit* edtparticipante_sped_fiscal = nullptr;
    ui::DataLineEdit* edtendereco = nullptr;
    ui::DataLineEdit* edtnumero_endereco = nullptr;
    ui::DataLineEdit* edtcomplemento = nullptr;
    ui::DataLineEdit* edtbairro = nullptr;
    ui::DataCodeEdit* edtcep = nullptr;
    ui::DataCodeEdit* edtcodigo_cidade = nullptr;
    ui::DataComboBox* cbestado = nullptr;
    ui::DataCodeEdit* edtpais = nullptr;
    ui::DataLineEdit* edtproximidade = nullptr;
    ui::DataCodeEdit* edtregiao = nullptr;
    ui::DataLineEdit* edtcnpj_cpf = nullptr;
    ui::DataLineEdit* edtie_rg = nullptr;
    ui::DataLineEdit* edtfone = nullptr;
    ui::DataLineEdit* edtfax = nullptr;
    ui::DataLineEdit* edtcelular = nullptr;
    ui::DataLineEdit* edtfone_02 = nullptr;
    ui::DataLineEdit* edtcontato = nullptr;
    ui::DataLineEdit* edtcontato_financeiro = nullptr;
    ui::DataLineEdit* edtsuframa = nullptr;
    ui::DataCheckBox* ckbloquear_venda = nullptr;
    // Pages.
    QTabWidget* pc = nullptr;
    ui::DataCodeEdit* edtvendedor = nullptr;
    ui::DataCodeEdit* edtnatureza = nullptr;
    ui::DataCodeEdit* edtbanco = nullptr;
    ui::DataCodeEdit* edtinstrucao_cobranca = nullptr;
    ui::DataCodeEdit* edtplano_contas = nullptr;
    ui::DataComboBox* cbtele_vendas = nullptr;
    ui::DataCodeEdit* edtlegislacao = nullptr;
    ui::DataComboBox* cbtipo_substituicao_tributaria = nullptr;
    ui::DataCodeEdit* edtramo_atividade = nullptr;
    ui::DataComboBox* cbenquadramento_tributario = nullptr;
    ui::DataCodeEdit* edttabela_preco_venda = nullptr;
    ui::DataLineEdit* edtlimite_credito = nullptr;
    ui::DataLineEdit* edtcodigo_ttd = nullptr;
    ui::DataCodeEdit* edtmotivo_desoneracao_icms = nullptr;
    ui::DataCheckBox* ckconsumidor_final = nullptr;
    ui::DataCheckBox* ckconsumo_fins_agricola = nullptr;
    ui::DataCheckBox* ckrecebe_email_mala_direta = nullptr;
    ui::DataCodeEdit* edttransportadora = nullptr;
    ui::DataCodeEdit* edtmodalidade_frete = nullptr;
    ui::DataCodeEdit* edtredespacho = nullptr;
    ui::DataComboBox* cbtipo_redespacho = nullptr;
    ui::DataLineEdit* edtemail = nullptr;
    ui::DataLineEdit* edthome_page = nullptr;
    ui::DataLineEdit* edtemail_depto_compras = nullptr;
    ui::DataCodeEdit* edtindicador_forma_pagamento = nullptr;
    ui::DataLineEdit* edtemail_depto_financeiro = nullptr;
    ui::DataMemo* mmobservacao = nullptr;
    ui::DataMemo* mmobservacao_venda = nullptr;
    ui::DataMemo* mmobservacao_producao = nullptr;
    ui::DataLineEdit* edtequipamento = nullptr;
    ui::DataLineEdit* edtdata_saida_equipamento = nullptr;
    ui::DataLineEdit* edtpastas = nullptr;
    GradeDetalhe* dbconsulta_serasa = nullptr; // IT_CLIENTE_CONSULTA_SERASA
    ui::DataLineEdit* edtobservacao_serasa = nullptr;
    QPushButton* btnenderecos = nullptr;
    QPushButton* btnemail = nullptr;
    QPushButton* btnImprimir = nullptr;
    QLabel* lbhistorico = nullptr;
    SaidaCampoCnpjCpf* saidaCnpjCpf = nullptr;
    int paginaVendas = 0, paginaFrete = 0, paginaObservacoes = 0, paginaEquipamento = 0, paginaSerasa = 0;

    // The actions of the screen's buttons and keys.
    void imprimir();
    void email();
    void enderecos();
    void historico();
    // The file button of a query row: the customer saved first, then the
    // file stored under a new query row (or the row being typed).
    void anexarConsultaSerasa();
    // The same with the file already chosen (the dialog's answer).
    bool anexarArquivoSerasa(const QString& arquivo);
    // F4 or a double click on a query row: its PDF, or a file to attach.
    void abrirConsultaSerasa();
    // The file of the current query row.
    QString arquivoConsultaAtual() const;
    // Ticking the sale-block box.
    void bloquearVenda();
    // Leaving the credit limit.
    void sairLimiteCredito();

    // Chooses the file of a query (tests answer it): empty for none.
    std::function<QString()> escolherArquivo;
    // Runs with the number drawn for a new query row, before it is stored
    // (tests put another station's row there).
    std::function<void(int seq)> aoNumerarConsulta;
    // The supervisor password (tests answer it).
    std::function<bool()> senhaSupervisor;
    // The address and reason screens opened for the customer (tests answer them).
    std::function<void()> abrirEnderecos;
    std::function<void()> abrirMotivoBloqueio;

    // The postal-code rule on a postal code typed or chosen.
    // Typed (not chosen in the lookup): a postal code without its city is refused.
    QVariant cepInformado(const QString& cep, bool digitado = false);
    // The city rule on a city code typed.
    QVariant cidadeDigitada(const QString& texto);
    // The row differs from what was loaded (the CNPJ/CPF aside).
    bool registroAlterado() const;

protected:
    void prepararTela() override;
    void iniciarRegistro() override;
    void registroCarregado() override;
    bool verificarCampos() override;
    void antesGravar() override;
    void aposGravar(const QVariant& codigo) override;
    bool podeExcluir() override;
    void excluirDetalhes(db::Transaction& tr) override;
    void screenClosing() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void montarCabecalho();
    void montarPaginas();
    void montarConsultaSerasa(QWidget* pagina);
    ui::DataCodeEdit* referencia(CampoReferencia r);
    QWidget* linhaDe(QWidget* campo) const;

    void definirCidade(const std::optional<CidadeEndereco>& cidade, bool comCodigo = true);
    void aplicarRegraNatureza(const QVariant& codigo);
    void cnpjCpfExistente(const QString& numero);
    void ieRgSaiu();
    bool perguntar(const QString& pergunta, QWidget* campo, int pagina = -1);
    bool exigir(const QString& coluna, const QString& rotulo, QWidget* campo, int pagina = -1);
    bool salvarAntes();
    int proximaConsulta(int cliente);
    void moverArquivosExcluido(int codigo, const QList<int>& consultas);
    void colorirObrigatorio(QWidget* campo);

    ValoresCarregados valoresCarregados_{{QStringLiteral("CNPJ_CPF")}};
    bool gravandoPeloBotao_ = false;
    QList<int> consultasExcluidas_;
    int codigoExcluido_ = 0;
};
