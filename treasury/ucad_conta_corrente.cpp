/*
 * Builds the current account screen: three tabs of fields bound to one CONTA record, of which the
 * two bank slip tabs show only for accounts that issue slips. The constructor declares the columns
 * and wires the events. Whenever a record is loaded or the user changes the type, a flag or the
 * bank, the rows, tabs and choices are worked out again from the dataset fields, not from the
 * widgets. On saving, verificarCampos checks the record, antesGravar brings in the slip folder,
 * which is no bound field, and notes whether slips are issued, and aposGravar then creates the
 * slip sequence. Flags are stored as text, where "2" counts as on and "1" is the off value.
 */
#include "treasury/ucad_conta_corrente.h"

#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "treasury/campos_tesouraria.h"
#include "treasury/movimentos_conta.h"
#include "treasury/uso_cadastros.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// These columns are used both to declare the fields and to read them back in the methods below, so
// one constant keeps the two in step. The two advance texts are compared letter by letter with the
// stored account type in aplicarTipoConta; a changed spelling would leave the client or supplier
// row hidden.
const QString colunaTipoConta = QStringLiteral("TIPO_CONTA");
const QString colunaGeraBoleto = QStringLiteral("GERA_BOLETO_BANCARIO");
const QString colunaEletronica = QStringLiteral("FORMA_PAGAMENTO_ELETRONICA");
const QString colunaDiretorio = QStringLiteral("DIRETORIO_BOLETO");
const QString colunaCnpjCpf = QStringLiteral("CNPJ_CPF_BOLETO");
const QString adiantamentoCliente = QStringLiteral("Adiantamento Cliente");
const QString adiantamentoFornecedor = QStringLiteral("Adiantamento Fornecedor");

// Every stored column the screen writes: the balance is left out.
const QStringList ColunasConta = {
    "DESCRICAO", "TIPO_CONTA", "AGENCIA", "NUMERO_CONTA", "BANCO_BOLETO", "FONE", "FAX", "CONTATO", "PESSOA",
    "PRAZO_CREDITA_VALOR_BOLETO", "NAO_LISTA_PREVISAO_FLUXO_CAIXA", "GERA_BOLETO_BANCARIO",
    "GERA_LOTE_COBRANCA_BOLETO", "FORMA_PAGAMENTO_ELETRONICA", "INTERMEDIADOR_PAGTO_ELETRONICO", "INATIVO",
    "LOCAL_BOLETO", "TITULO_ACEITO_BOLETO", "CEDENTE_BOLETO", "INSCRICAO_BOLETO", "CNPJ_CPF_BOLETO",
    "ENDERECO_BOLETO", "NUMERO_ENDERECO_BOLETO", "CIDADE_BOLETO", "INSTRUCOES_BOLETO", "CODIGO_PRODUTO_BOLETO",
    "CARTEIRA_BOLETO", "VARIACAO_BOLETO", "CODIGO_AGENCIA_BOLETO", "DIGITO_AGENCIA_BOLETO", "NUMERO_CONTA_BOLETO",
    "DIGITO_CONTA_BOLETO", "CONVENIO_BOLETO", "DIGITO_CONVENIO_BOLETO", "TIPO_DOCUMENTO_BOLETO",
    "DIRETORIO_BOLETO", "CONTA_BAIXA", "NAO_LISTAR_AGENCIA_LOTE", "EMAIL_BANCO_BOLETO", "TIPO_COBRANCA",
    "LAYOUT_ARQUIVO", "PROTESTAR_DIAS_BOLETO", "ABATIMENTO_VALOR_BOLETO", "ABATIMENTO_DIAS_BOLETO",
    "DESCONTO_VALOR_BOLETO", "DESCONTO_DIAS_BOLETO", "JUROS_VALOR_BOLETO", "JUROS_PERIODO_BOLETO",
    "JUROS_DIAS_BOLETO", "MULTA_VALOR_BOLETO", "NAO_LISTAR_VALOR_JUROS_BOLETO", "NAO_LISTAR_VALOR_MULTA_BOLETO",
    "NEGATIVAR_BOLETO", "FORNECEDOR_DESPESA", "CENTRO_CUSTO_DESPESA", "PLANO_CONTAS_DESPESA"};

// The texts themselves are what TIPO_DOCUMENTO_BOLETO holds, as the default "DUPLICATA MERCANTIL"
// shows. Respelling an entry would leave stored accounts with a text that is no longer in the
// list, and the default must remain one of the entries.
const QStringList TiposDocumentoBoleto = {
    "APÓLICE DE SEGURO", "CHEQUE", "DUPLICATA MERCANTIL", "DUPLICATA MERCANTIL POR INDICAÇÃO", "DUPLICATA RURAL",
    "DUPLICATA DE SERVIÇO", "DUPLICATA DE SERVIÇO POR INDICAÇÃO", "FATURA", "LETRA DE CÂMBIO",
    "MENSALIDADE ESCOLAR", "NOTA DE CREDITO COMERCIAL", "NOTA DE CREDITO DE EXPORTAÇÃO",
    "NOTA DE CREDITO INDUSTRIAL", "NOTA DE CREDITO RURAL", "NOTA DE DÉBITO", "NOTA PROMISSÓRIA",
    "NOTA PROMISSÓRIA RURAL", "NOTA DE SEGURO", "PARCELA CONSÓRCIO", "RECIBO", "TRIPLICATA MERCANTIL",
    "TRIPLICATA DE SERVIÇO", "OUTRO"};

// Gathers what the base screen needs to know about the table: its name, the columns to write, the
// values of a new record and the test for use elsewhere. It is evaluated while the base
// constructor's arguments are built, so it can use no member of the screen.
DeclaracaoCadastro declaracaoConta()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("CONTA");
    d.rotuloDescricao = QStringLiteral("Descrição da Conta Corrente");
    d.classeConsulta = QStringLiteral("Tfrmcons_conta_corrente");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_CONTA");
    d.campos = ColunasConta;
    // Which fields an account needs depends on its type.
    d.descricaoObrigatoria = false;
    d.commitRetaining = true;
    // The yes/no columns start at "1", which is off: the tests below look for "2". A new account
    // therefore starts as a "Conta Corrente" with the bank row in view, the two slip tabs hidden
    // and no electronic intermediary asked for, until the user ticks the boxes.
    d.padroes = {{"TIPO_CONTA", "Conta Corrente"},
                 {"PRAZO_CREDITA_VALOR_BOLETO", 0},
                 {"NAO_LISTA_PREVISAO_FLUXO_CAIXA", "1"},
                 {"GERA_BOLETO_BANCARIO", "1"},
                 {"GERA_LOTE_COBRANCA_BOLETO", "1"},
                 {"FORMA_PAGAMENTO_ELETRONICA", "1"},
                 {"INATIVO", "1"},
                 {"LOCAL_BOLETO", QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO")},
                 {"TITULO_ACEITO_BOLETO", QStringLiteral("Não")},
                 {"INSCRICAO_BOLETO", "Pessoa Juridica"},
                 {"CODIGO_PRODUTO_BOLETO", "0014"},
                 {"VARIACAO_BOLETO", "019"},
                 {"TIPO_DOCUMENTO_BOLETO", "DUPLICATA MERCANTIL"},
                 {"NAO_LISTAR_AGENCIA_LOTE", "1"},
                 {"TIPO_COBRANCA", "Vinculada"},
                 {"JUROS_PERIODO_BOLETO", "Dia"},
                 {"NAO_LISTAR_VALOR_JUROS_BOLETO", "1"},
                 {"NAO_LISTAR_VALOR_MULTA_BOLETO", "1"},
                 {"NEGATIVAR_BOLETO", "1"}};
    // The check runs in the transaction it is handed, so it sees the same data as the operation
    // that asks. A code that is null or not a number becomes 0 through toInt().
    d.usoRegistro = [](db::Transaction& tr, const QVariant& codigo) { return UsoConta(tr, codigo.toInt()); };
    return d;
}

// Short field for codes and day counts, with the text kept in the case typed. The object name
// comes from the column, not the label, because labels repeat: the three fields labelled "Dígito"
// become edtdigito_agencia_boleto, edtdigito_conta_boleto and edtdigito_convenio_boleto.
ui::DataLineEdit* numeroConta(TfrmCadastroBase& tela, const QString& rotulo, const QString& coluna)
{
    ui::DataLineEdit* e = tela.adicionarTexto(rotulo, coluna, ui::CharCase::Normal);
    e->setObjectName(QStringLiteral("edt") + coluna.toLower());
    e->setMaximumWidth(110);
    return e;
}

} // namespace

// Fields are added to whichever form adicionarEm named last, so the order of the statements
// decides the tab and the position of each field. Moving a block past an adicionarEm call moves
// its fields to another page.
Tfrmcad_conta_corrente::Tfrmcad_conta_corrente(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmcad_conta_corrente"), QStringLiteral("Cadastro da Conta Corrente..."),
                       declaracaoConta(), parent)
{
    // The folder dialog sits behind a replaceable function, so the screen can be driven without
    // opening it. The dialog returns an empty text when cancelled, and escolherDiretorio relies on
    // that.
    escolherPasta = [this](const QString& atual) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Diretório para Envio dos Boletos"), atual);
    };

    pc = new QTabWidget(this);
    pc->setObjectName(QStringLiteral("pc"));
    // Neither the tab bar nor the tab widget takes the focus, so the Tab key goes from field to
    // field without stopping at the tabs.
    pc->tabBar()->setFocusPolicy(Qt::NoFocus);
    pc->setFocusPolicy(Qt::NoFocus);
    formulario()->addRow(pc);

    // ---- Informações da Conta
    QWidget* paginaConta = nullptr;
    // The form is kept as a member because rows of this page are shown and hidden later. The page
    // pointer stays local: this tab is never hidden, unlike the two slip pages, whose pointers are
    // members for mostrarAbas.
    formConta_ = PaginaTesouraria(pc, QStringLiteral("Informações da Conta"), paginaConta);
    adicionarEm(formConta_);
    cbtipo_conta = AdicionarCombo(*this, QStringLiteral("Tipo da Conta"), colunaTipoConta, TiposConta);
    edtagencia = adicionarTexto(QStringLiteral("Agência"), QStringLiteral("AGENCIA"));
    edtagencia->setObjectName(QStringLiteral("edtagencia"));
    edtnumero_conta = adicionarTexto(QStringLiteral("Nº Conta"), QStringLiteral("NUMERO_CONTA"));
    edtnumero_conta->setObjectName(QStringLiteral("edtnumero_conta"));
    juntarNaLinha(edtagencia, edtnumero_conta);
    CampoReferencia banco;
    banco.cadastro = cadastros::banco();
    banco.coluna = QStringLiteral("BANCO_BOLETO");
    banco.rotulo = QStringLiteral("Banco");
    // Reading a record only rebuilds the choices that depend on the bank. Leaving the field or
    // picking a bank passes true, which also lets aplicarBanco change the record; with true here,
    // merely opening an account could put it into editing.
    banco.aposLer = [this](const QVariant&) { aplicarBanco(false); };
    banco.aoSair = [this](const QVariant&) { aplicarBanco(true); };
    banco.aoEscolher = [this](const QVariant&) { aplicarBanco(true); };
    edtbanco = adicionarReferencia(banco);
    edtbanco->setObjectName(QStringLiteral("edtbanco"));
    ui::DataLineEdit* fone = adicionarTexto(QStringLiteral("Fone"), QStringLiteral("FONE"));
    fone->setEditMask(QStringLiteral("(###)####-####;1;_"));
    ui::DataLineEdit* fax = adicionarTexto(QStringLiteral("Fax"), QStringLiteral("FAX"));
    fax->setEditMask(QStringLiteral("(###)####-####;1;_"));
    juntarNaLinha(fone, fax);
    adicionarTexto(QStringLiteral("Contato"), QStringLiteral("CONTATO"));
    // Client and supplier are two lookups over the same PESSOA column, which holds just a code.
    // The account type decides which of the two the code belongs to, so aplicarTipoConta must
    // never show both rows at once.
    CampoReferencia cliente;
    cliente.cadastro = cadastros::cliente();
    cliente.coluna = QStringLiteral("PESSOA");
    cliente.rotulo = QStringLiteral("Cliente");
    edtcliente = adicionarReferencia(cliente);
    edtcliente->setObjectName(QStringLiteral("edtcliente"));
    CampoReferencia fornecedor;
    fornecedor.cadastro = cadastros::fornecedor();
    fornecedor.coluna = QStringLiteral("PESSOA");
    fornecedor.rotulo = QStringLiteral("Fornecedor");
    edtfornecedor = adicionarReferencia(fornecedor);
    edtfornecedor->setObjectName(QStringLiteral("edtfornecedor"));
    numeroConta(*this,
                QStringLiteral("Quantidade de dias(D+1 ou D+2) que o Banco leva para Creditar o valor do Boleto na "
                               "Conta Corrente"),
                QStringLiteral("PRAZO_CREDITA_VALOR_BOLETO"));
    adicionarMarcador(QStringLiteral("Não Listar na Previsão do Fluxo de Caixa"),
                      QStringLiteral("NAO_LISTA_PREVISAO_FLUXO_CAIXA"));
    // This flag and the electronic transfer flag below do more than store a value: mostrarAbas
    // reads them to decide on the slip tabs and on the intermediary row.
    cbgera_boleto_bancario = adicionarMarcador(QStringLiteral("Gera Boleto Bancário"), colunaGeraBoleto);
    cbgera_boleto_bancario->setObjectName(QStringLiteral("cbgera_boleto_bancario"));
    ui::DataCheckBox* lote =
        adicionarMarcador(QStringLiteral("Gera Lote de Cobrança"), QStringLiteral("GERA_LOTE_COBRANCA_BOLETO"));
    juntarNaLinha(cbgera_boleto_bancario, lote);
    cbforma_pagamento_eletronica = adicionarMarcador(QStringLiteral("Conta de Transferência Eletrônica"), colunaEletronica);
    cbforma_pagamento_eletronica->setObjectName(QStringLiteral("cbforma_pagamento_eletronica"));
    edtintermediador = AdicionarIntermediador(*this);
    AdicionarInativo(*this);

    // ---- Informações do Boleto (Geral)
    adicionarEm(PaginaTesouraria(pc, QStringLiteral("Informações do Boleto (Geral)"), paginaGeral_));
    adicionarTexto(QStringLiteral("Local de Pagamento"), QStringLiteral("LOCAL_BOLETO"));
    ui::DataComboBox* aceito = AdicionarCombo(*this, QStringLiteral("Aceite"), QStringLiteral("TITULO_ACEITO_BOLETO"),
                                          {QStringLiteral("Sim"), QStringLiteral("Não")});
    ui::DataComboBox* inscricao =
        AdicionarCombo(*this, QStringLiteral("Inscrição"), QStringLiteral("INSCRICAO_BOLETO"),
                   {QStringLiteral("Pessoa Fisica"), QStringLiteral("Pessoa Juridica")});
    juntarNaLinha(aceito, inscricao);
    ui::DataLineEdit* cedente = adicionarTexto(QStringLiteral("Cedente"), QStringLiteral("CEDENTE_BOLETO"));
    edtcnpj_cpf = adicionarTexto(QStringLiteral("CNPJ / CPF"), colunaCnpjCpf);
    edtcnpj_cpf->setObjectName(QStringLiteral("edtcnpj_cpf"));
    juntarNaLinha(cedente, edtcnpj_cpf);
    ui::DataLineEdit* endereco = adicionarTexto(QStringLiteral("Endereço"), QStringLiteral("ENDERECO_BOLETO"));
    ui::DataLineEdit* numero = adicionarTexto(QStringLiteral("Nº"), QStringLiteral("NUMERO_ENDERECO_BOLETO"));
    ui::DataLineEdit* cidade = adicionarTexto(QStringLiteral("Cidade"), QStringLiteral("CIDADE_BOLETO"));
    // A row of three is built by chaining: the number is joined to the address, then the city to
    // the number. Each call names the field placed just before, so the calls must follow the order
    // on the screen.
    juntarNaLinha(endereco, numero);
    juntarNaLinha(numero, cidade);
    adicionarTexto(QStringLiteral("Instruções"), QStringLiteral("INSTRUCOES_BOLETO"));
    ui::DataLineEdit* produto = numeroConta(*this, QStringLiteral("Cód. Produto"), QStringLiteral("CODIGO_PRODUTO_BOLETO"));
    ui::DataLineEdit* carteira = numeroConta(*this, QStringLiteral("Carteira"), QStringLiteral("CARTEIRA_BOLETO"));
    ui::DataLineEdit* variacao = numeroConta(*this, QStringLiteral("Variação"), QStringLiteral("VARIACAO_BOLETO"));
    juntarNaLinha(produto, carteira);
    juntarNaLinha(carteira, variacao);
    ui::DataLineEdit* agencia = numeroConta(*this, QStringLiteral("Agência"), QStringLiteral("CODIGO_AGENCIA_BOLETO"));
    ui::DataLineEdit* digitoAgencia = numeroConta(*this, QStringLiteral("Dígito"), QStringLiteral("DIGITO_AGENCIA_BOLETO"));
    ui::DataLineEdit* conta = numeroConta(*this, QStringLiteral("Conta"), QStringLiteral("NUMERO_CONTA_BOLETO"));
    ui::DataLineEdit* digitoConta = numeroConta(*this, QStringLiteral("Dígito"), QStringLiteral("DIGITO_CONTA_BOLETO"));
    juntarNaLinha(agencia, digitoAgencia);
    juntarNaLinha(digitoAgencia, conta);
    juntarNaLinha(conta, digitoConta);
    ui::DataLineEdit* convenio = numeroConta(*this, QStringLiteral("Convênio"), QStringLiteral("CONVENIO_BOLETO"));
    ui::DataLineEdit* digitoConvenio =
        numeroConta(*this, QStringLiteral("Dígito"), QStringLiteral("DIGITO_CONVENIO_BOLETO"));
    juntarNaLinha(convenio, digitoConvenio);
    ui::DataComboBox* especie =
        AdicionarCombo(*this, QStringLiteral("Espécie Documento"), QStringLiteral("TIPO_DOCUMENTO_BOLETO"),
                   TiposDocumentoBoleto);
    ui::DataComboBox* cobranca = AdicionarCombo(*this, QStringLiteral("Tipo Cobrança"), QStringLiteral("TIPO_COBRANCA"),
                                            {QStringLiteral("Simples"), QStringLiteral("Vinculada")});
    juntarNaLinha(especie, cobranca);
    // The folder needs a button beside it, so it is a plain QLineEdit in a small container and is
    // not bound to the dataset. registroCarregado fills it and antesGravar copies it back; without
    // those two steps the text would be neither shown nor stored.
    auto* pasta = new QWidget(this);
    auto* linhaPasta = new QHBoxLayout(pasta);
    linhaPasta->setContentsMargins(0, 0, 0, 0);
    edtdiretorio_boleto = new QLineEdit(pasta);
    edtdiretorio_boleto->setObjectName(QStringLiteral("edtdiretorio_boleto"));
    // The limit holds for text set by code as well as for typing, so a folder picked in the dialog
    // is also held to 100 characters.
    edtdiretorio_boleto->setMaxLength(100);
    btndiretorio_boleto = new QPushButton(QStringLiteral("..."), pasta);
    btndiretorio_boleto->setObjectName(QStringLiteral("btndiretorio_boleto"));
    btndiretorio_boleto->setFocusPolicy(Qt::NoFocus);
    linhaPasta->addWidget(edtdiretorio_boleto);
    linhaPasta->addWidget(btndiretorio_boleto);
    adicionarCampo(QStringLiteral("Diretório para Envio dos Boletos"), pasta);
    connect(btndiretorio_boleto, &QPushButton::clicked, this, [this] { escolherDiretorio(); });
    CampoReferencia baixa;
    baixa.cadastro = CadastroContaCorrente();
    baixa.coluna = QStringLiteral("CONTA_BAIXA");
    baixa.rotulo = QStringLiteral("Conta Baixa");
    edtconta_baixa = adicionarReferencia(baixa);
    edtconta_baixa->setObjectName(QStringLiteral("edtconta_baixa"));
    ui::DataLineEdit* email =
        adicionarTexto(QStringLiteral("E-mail do Banco"), QStringLiteral("EMAIL_BANCO_BOLETO"), ui::CharCase::Lower);
    // Starts with the empty entry alone, because the layouts depend on the bank. aplicarBanco puts
    // in the real list once a record is loaded or a bank is chosen.
    cblayout_arquivo = AdicionarCombo(*this, QStringLiteral("Layout"), QStringLiteral("LAYOUT_ARQUIVO"), {QString()});
    juntarNaLinha(email, cblayout_arquivo);
    adicionarMarcador(QStringLiteral("Não Listar Agência no Lote"), QStringLiteral("NAO_LISTAR_AGENCIA_LOTE"));

    // ---- Informações do Boleto (Financeiro)
    adicionarEm(PaginaTesouraria(pc, QStringLiteral("Informações do Boleto (Financeiro)"), paginaFinanceiro_));
    numeroConta(*this, QStringLiteral("Protestar/Negativar no (º dia útil após o vencimento)"),
                QStringLiteral("PROTESTAR_DIAS_BOLETO"));
    ui::DataLineEdit* abatimento = AdicionarValor(*this, QStringLiteral("Conceder abatimento de R$"),
                                                  QStringLiteral("ABATIMENTO_VALOR_BOLETO"));
    juntarNaLinha(abatimento, numeroConta(*this, QStringLiteral("para pagamento em até (dias)"),
                                          QStringLiteral("ABATIMENTO_DIAS_BOLETO")));
    ui::DataLineEdit* desconto =
        AdicionarValor(*this, QStringLiteral("Conceder desconto de R$"), QStringLiteral("DESCONTO_VALOR_BOLETO"));
    juntarNaLinha(desconto, numeroConta(*this, QStringLiteral("por dia de antecipação em até (dias)"),
                                        QStringLiteral("DESCONTO_DIAS_BOLETO")));
    ui::DataLineEdit* juros =
        AdicionarValor(*this, QStringLiteral("Cobrar % de juros"), QStringLiteral("JUROS_VALOR_BOLETO"));
    // "Dia" is only the starting list. aplicarBanco replaces it with the periods of the account's
    // bank, which may include "Mês".
    cbjuros_periodo = AdicionarCombo(*this, QStringLiteral("por"), QStringLiteral("JUROS_PERIODO_BOLETO"),
                                 {QStringLiteral("Dia")});
    juntarNaLinha(juros, cbjuros_periodo);
    juntarNaLinha(cbjuros_periodo, numeroConta(*this, QStringLiteral("de atraso após (dias do vencimento)"),
                                               QStringLiteral("JUROS_DIAS_BOLETO")));
    AdicionarValor(*this, QStringLiteral("Cobrar multa de % após o vencimento"), QStringLiteral("MULTA_VALOR_BOLETO"));
    adicionarMarcador(QStringLiteral("Não Listar o Valor dos Juros"), QStringLiteral("NAO_LISTAR_VALOR_JUROS_BOLETO"));
    adicionarMarcador(QStringLiteral("Não Listar o Valor da Multa"), QStringLiteral("NAO_LISTAR_VALOR_MULTA_BOLETO"));
    cbnegativar = adicionarMarcador(QStringLiteral("Negativar os Boletos"), QStringLiteral("NEGATIVAR_BOLETO"));
    cbnegativar->setObjectName(QStringLiteral("cbnegativar"));

    // The group is first placed on the financial page as a field without a label, and only then
    // does adicionarEm send the following lookups into the group's own form. In the other order
    // the group would be added to its own layout.
    auto* grupo = new QGroupBox(QStringLiteral(" Despesa dos Boletos "), this);
    grupo->setObjectName(QStringLiteral("gbdespesa"));
    gbdespesa = grupo;
    auto* formDespesa = new QFormLayout(grupo);
    adicionarCampo(QString(), grupo);
    adicionarEm(formDespesa);
    CampoReferencia fornecedorDespesa;
    fornecedorDespesa.cadastro = cadastros::fornecedor();
    fornecedorDespesa.coluna = QStringLiteral("FORNECEDOR_DESPESA");
    fornecedorDespesa.rotulo = QStringLiteral("Fornecedor");
    adicionarReferencia(fornecedorDespesa);
    CampoReferencia centro;
    centro.cadastro = cadastros::centroCusto();
    centro.coluna = QStringLiteral("CENTRO_CUSTO_DESPESA");
    centro.rotulo = QStringLiteral("Centro de Custo");
    adicionarReferencia(centro);
    // The filter limits this lookup to accounts of type "Despesa", since the column takes the
    // expense of the slips.
    CampoReferencia plano;
    plano.cadastro = cadastros::planoContas();
    plano.coluna = QStringLiteral("PLANO_CONTAS_DESPESA");
    plano.rotulo = QStringLiteral("Plano de Contas");
    plano.modoPesquisa = QStringLiteral("s");
    plano.tamanhoResposta = 20;
    plano.filtro.tipo = QStringLiteral("Despesa");
    adicionarReferencia(plano);
    adicionarEm(nullptr);

    // These signals report changes made by the user. A record that is loaded reaches the same
    // methods through registroCarregado, so both ways lead to the same layout.
    connect(cbtipo_conta, &ui::DataComboBox::changedByUser, this, [this] { aplicarTipoConta(); });
    connect(cbgera_boleto_bancario, &ui::DataCheckBox::changedByUser, this, [this] { mostrarAbas(); });
    connect(cbforma_pagamento_eletronica, &ui::DataCheckBox::changedByUser, this, [this] { mostrarAbas(); });
    // editingFinished comes on Enter as well as on leaving the field. On Enter the focus is still
    // in the field, so the check runs then too.
    connect(edtcnpj_cpf, &QLineEdit::editingFinished, this, [this] {
        // Leaving for "&Sair" or "&Limpar" checks nothing.
        QWidget* destino = QApplication::focusWidget();
        if (destino != btnSair && destino != btnlimpar)
            saiuCnpjCpf();
    });

    // Stands last because the overrides below use widgets such as gbdespesa and edtcnpj_cpf
    // without testing for null, and all of them exist only from this point on.
    montar();
}

void Tfrmcad_conta_corrente::prepararTela()
{
    // The expense lookups appear only where the company's parameter for recording slip expenses is
    // switched on.
    gbdespesa->setVisible(ParametroAtivo(parsis::Coluna::GRAVA_DESPESA_BOLETO));
    gbdespesa->setEnabled(gbdespesa->isVisibleTo(this));
}

// Turns a column name from the list of required fields into the widget that should take the focus.
// For lookups this is the code edit inside the composite, not the composite itself. A column
// without a case here falls back to the description, so a newly required column needs its own case
// for the focus to land on it.
QWidget* Tfrmcad_conta_corrente::campoDaColuna(const QString& coluna) const
{
    if (coluna == QLatin1String("AGENCIA"))
        return edtagencia;
    if (coluna == QLatin1String("NUMERO_CONTA"))
        return edtnumero_conta;
    if (coluna == QLatin1String("BANCO_BOLETO"))
        return edtbanco->codeEdit();
    if (coluna == QLatin1String("PESSOA"))
        return (edtcliente->isVisibleTo(pc) ? edtcliente : edtfornecedor)->codeEdit();
    if (coluna == QLatin1String("INTERMEDIADOR_PAGTO_ELETRONICO"))
        return edtintermediador->codeEdit();
    return edtdescricao;
}

// Shows the rows that fit the account type. "Conta Corrente" and "Aplicação Financeira" show the
// bank; "Adiantamento Cliente" shows only the client and "Adiantamento Fornecedor" only the
// supplier; other types show none of the three. Hiding a row leaves its stored value alone.
void Tfrmcad_conta_corrente::aplicarTipoConta()
{
    // With no open dataset there is no type to read, and the rows stay as they are.
    if (!query1 || !query1->isActive())
        return;
    const QString tipo = query1->field(colunaTipoConta).asString().trimmed();
    const bool comBanco = tipo == QLatin1String("Conta Corrente") || tipo == QStringLiteral("Aplicação Financeira");
    formConta_->setRowVisible(edtbanco, comBanco);
    formConta_->setRowVisible(edtcliente, tipo == adiantamentoCliente);
    formConta_->setRowVisible(edtfornecedor, tipo == adiantamentoFornecedor);
}

// Fits the slip tabs and the intermediary row to the two flags of the record. Anything but "2", a
// null or empty field included, counts as off. Values behind a hidden tab remain in the record.
void Tfrmcad_conta_corrente::mostrarAbas()
{
    if (!query1 || !query1->isActive())
        return;
    const bool boleto = query1->field(colunaGeraBoleto).asString().trimmed() == QLatin1String("2");
    // The index is looked up from the page each time, so tabs can be added or moved without
    // touching this method.
    pc->setTabVisible(pc->indexOf(paginaGeral_), boleto);
    pc->setTabVisible(pc->indexOf(paginaFinanceiro_), boleto);
    formConta_->setRowVisible(edtintermediador,
                              query1->field(colunaEletronica).asString().trimmed() == QLatin1String("2"));
}

// Fits the interest periods, file layouts and the negative listing box to what the account's bank
// offers. The argument tells whether the user acted on the bank field; only then may the record
// itself be changed.
void Tfrmcad_conta_corrente::aplicarBanco(bool escolhido)
{
    if (!query1 || !query1->isActive())
        return;
    const db::Field b = query1->field(QStringLiteral("BANCO_BOLETO"));
    const int banco = b.asInt();
    const OpcoesBanco opcoes = OpcoesDoBanco(banco);
    // Read before the list is replaced, so the selection below rests on the stored period and not
    // on what the combo happens to show after its items change.
    const QString periodo = query1->field(QStringLiteral("JUROS_PERIODO_BOLETO")).asString().trimmed();
    cbjuros_periodo->setTextItems(opcoes.periodosJuros);
    // Index 1 is taken for the month and index 0 for the day, so the lists given by OpcoesDoBanco
    // must keep that order. A stored "Mês" with a bank offering two periods selects 1; with a bank
    // offering only one it falls back to 0.
    cbjuros_periodo->setCurrentIndex(periodo == QStringLiteral("Mês") && opcoes.periodosJuros.size() > 1 ? 1 : 0);
    // The empty entry in front lets the user choose no layout. For a bank without layouts it is
    // the only entry, and the combo is disabled two lines below.
    cblayout_arquivo->setTextItems(QStringList{QString()} + opcoes.layouts);
    // The items have just been replaced, so the stored layout has to be taken from the field again
    // to be shown.
    cblayout_arquivo->load();
    cblayout_arquivo->setEnabled(!opcoes.layouts.isEmpty());
    cbnegativar->setEnabled(opcoes.negativar);
    // If the user moves an account with "2" here to a bank that does not support it, the field is
    // set to "1"; otherwise the disabled box would stay ticked with no way to clear it. An empty
    // field is also set to "1". When a record is merely loaded, a stored "2" stays.
    if (escolhido && !opcoes.negativar && query1->field(QStringLiteral("NEGATIVAR_BOLETO")).asString().trimmed() != "1") {
        // A record that is only being browsed must be put into editing before a field is written.
        // In the other states edit() is not called, so an insertion under way is not disturbed.
        if (query1->state() == db::DatasetState::Browse)
            query1->edit();
        query1->field(QStringLiteral("NEGATIVAR_BOLETO")).setString(QStringLiteral("1"));
    }
}

// Brings the parts that do not follow the dataset by themselves into line with the new record:
// visible rows and tabs, the bank's choices and the unbound folder text.
void Tfrmcad_conta_corrente::registroCarregado()
{
    // The tab widget stands for the whole layout here: while it is null there are no rows or tabs
    // to adjust.
    if (!pc)
        return;
    aplicarTipoConta();
    mostrarAbas();
    aplicarBanco(false);
    edtdiretorio_boleto->setText(query1->field(colunaDiretorio).asString().trimmed());
    // Returns to the account tab, which is never hidden. The previous record may have been left on
    // a slip tab that this one does not show.
    pc->setCurrentIndex(0);
}

// Changes only the text on the screen; the record gets the folder in antesGravar. An empty answer,
// from a cancelled dialog or a missing function, keeps the present folder. On Windows the dialog's
// "C:/boletos" becomes "C:\boletos".
void Tfrmcad_conta_corrente::escolherDiretorio()
{
    const QString pasta = escolherPasta ? escolherPasta(edtdiretorio_boleto->text()) : QString();
    if (!pasta.isEmpty())
        edtdiretorio_boleto->setText(QDir::toNativeSeparators(pasta));
}

// Checks the document when the field is left. The check gives back the text to keep and, if need
// be, a message; the text is stored even when there is a message, so the user corrects what was
// typed instead of starting again.
void Tfrmcad_conta_corrente::saiuCnpjCpf()
{
    if (!query1 || !query1->isActive())
        return;
    const DocumentoBeneficiario doc = ConferirCnpjCpfBoleto(edtcnpj_cpf->text());
    // Written only when the check altered the text. Passing through an unchanged field therefore
    // does not put a browsed record into editing.
    if (doc.texto != edtcnpj_cpf->text()) {
        if (query1->state() == db::DatasetState::Browse)
            query1->edit();
        query1->field(colunaCnpjCpf).setString(doc.texto);
    }
    if (!doc.erro.isEmpty()) {
        MensagemAtencao(doc.erro);
        focar(edtcnpj_cpf);
    }
}

// Runs the base checks first, then the fields required for this type of account, then the slip
// document. The first failure puts the focus on its field and stops the save, so the user deals
// with one problem at a time.
bool Tfrmcad_conta_corrente::verificarCampos()
{
    if (!TfrmCadastroBase::verificarCampos())
        return false;
    const QString tipo = query1->field(colunaTipoConta).asString().trimmed();
    const bool eletronica = query1->field(colunaEletronica).asString().trimmed() == QLatin1String("2");
    // The list depends on both the type and the electronic flag, so changing either can make other
    // fields compulsory for the same account.
    for (const CampoExigidoConta& c : CamposExigidosConta(tipo, eletronica)) {
        const db::Field f = query1->field(c.coluna);
        QString valor = f.asString().trimmed();
        // In these code columns 0 means nothing chosen. Its text "0" is not empty and would pass
        // the test below, so it is cleared first: a PESSOA of 0 is refused just like a null one.
        if (!f.isNull() && (c.coluna == QLatin1String("PESSOA") || c.coluna == QLatin1String("BANCO_BOLETO") ||
                            c.coluna == QLatin1String("INTERMEDIADOR_PAGTO_ELETRONICO")) && f.asInt() == 0)
            valor.clear();
        if (CampoTextoObrigatorio(valor, c.rotulo)) {
            focar(campoDaColuna(c.coluna));
            return false;
        }
    }
    // Wrong check digits were told on leaving the field and the value is kept;
    // a text of neither length is no document at all.
    const DocumentoBeneficiario doc = ConferirCnpjCpfBoleto(query1->field(colunaCnpjCpf).asString().trimmed());
    // An error that is only a wrong check digit lets the save go on; one for any other cause stops
    // it.
    if (!doc.erro.isEmpty() && !doc.digitoErrado) {
        MensagemAtencao(doc.erro);
        focar(edtcnpj_cpf);
        return false;
    }
    return true;
}

// Last step before the record is written. The folder is copied only if it differs from the stored
// one, both trimmed, so surrounding blanks alone do not count as a change.
void Tfrmcad_conta_corrente::antesGravar()
{
    const QString pasta = edtdiretorio_boleto->text().trimmed();
    if (pasta != query1->field(colunaDiretorio).asString().trimmed())
        query1->field(colunaDiretorio).setString(pasta);
    // Noted here for aposGravar, which then decides on the record as it went into the save and
    // need not read the dataset afterwards.
    geraBoleto_ = query1->field(colunaGeraBoleto).asString().trimmed() == QLatin1String("2");
}

// Creates the slip number sequence for an account that issues slips. Nothing here tells a new
// account from a changed one, so ticking the flag on an existing account gets its sequence as
// well.
void Tfrmcad_conta_corrente::aposGravar(const QVariant& codigo)
{
    if (!geraBoleto_)
        return;
    // Created after the account's commit: the sequence's DDL commits on its own.
    try {
        CriarSequenciaBoleto(dm->Interbase, EmpresaAtual, codigo.toInt());
    } catch (const std::exception& e) {
        // The account is already stored, so a failure here cannot undo it. The exception is turned
        // into a message that says which half succeeded, so that the save is not reported as
        // failed.
        MensagemAtencao(QStringLiteral("A conta foi gravada, mas a sequência dos boletos não pôde ser criada: ") +
                        QString::fromUtf8(e.what()));
    }
}
