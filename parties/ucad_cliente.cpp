#include "parties/ucad_cliente.h"
#include "parties/copia_cliente.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/usenha.h"
#include "parties/cnpj_cpf.h"
#include "parties/endereco.h"
#include "parties/estados.h"
#include "parties/natureza_estado.h"
#include "parties/regras_cliente.h"
#include "printing/uimprimir_dos_cliente.h"
#include "services/email.h"
#include "services/erros.h"
#include "services/funcoes_arquivo.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/inscricao_estadual.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/trabalho_parcial.h"
#include "services/udm.h"
#include "platform/db/query.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QKeyEvent>
#include <QTextCursor>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int PaisBrasilCliente = 1058;


DeclaracaoCadastro declaracaoCliente()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("CLIENTE");
    d.descricao = QStringLiteral("NOME");
    d.classeConsulta = QStringLiteral("Tfrmcons_cliente");
    d.indiceNome = QStringLiteral("IDXNOME_CLIENTE");
    d.indiceAlternativo = QStringLiteral("IDXFANTASIA_CLIENTE");
    d.textoPesquisaDescricao = false;
    d.campos = ColunasTelaCliente();
    d.camposLeitura = {QStringLiteral("PARTICIPANTE_SPED_FISCAL")};
    // The actions that save first keep the customer on the screen.
    d.novoRegistroSomentePeloBotao = true;
    d.commitRetaining = true;
    // F12 opens the history here.
    d.teclaHistoricoCliente = false;
    return d;
}

bool vazioCliente(const db::Field& f)
{
    return f.isNull() || ExtrairAlfanumericos(f.asString()).isEmpty();
}

bool semTextoCliente(const db::Field& f)
{
    return f.isNull() || f.asString().trimmed().isEmpty();
}

} // namespace

// ---- Copy to the other companies --------------------------------------------------------

CopiaCliente CopiarClienteOutrasEmpresas(int empresa, int codigo, const std::function<void(int)>& falhar)
{
    CopiaCliente resultado;
    db::Transaction tr(dm->Interbase, ParametrosTransacaoTela());
    tr.start();
    const QVariantMap valores = LerCopiaCliente(tr, empresa, codigo);
    if (valores.isEmpty())
        return resultado;
    const QString cnpjCpf = valores.value(QStringLiteral("CNPJ_CPF")).toString();

    db::Query empresas(tr, QStringLiteral("SELECT EMPRESA FROM PARSIS WHERE EMPRESA <> :EMPRESA "
                                          "AND (INATIVO IS NULL OR INATIVO <> '2') ORDER BY EMPRESA"));
    empresas.setInt(QStringLiteral("EMPRESA"), empresa);
    empresas.open();
    QList<int> destinos;
    for (empresas.first(); !empresas.eof(); empresas.next())
        destinos << empresas.field(0).asInt();

    try {
        for (int destino : destinos) {
            db::Query existente(tr, QStringLiteral("SELECT CNPJ_CPF FROM CLIENTE WHERE EMPRESA = :EMPRESA "
                                                   "AND CADASTRO = :CADASTRO"));
            existente.setInt(QStringLiteral("EMPRESA"), destino);
            existente.setInt(QStringLiteral("CADASTRO"), codigo);
            existente.open();
            const std::optional<QString> ocupado =
                existente.isEmpty() ? std::nullopt : std::optional<QString>(existente.field(0).asString());
            if (DecidirCopiaCliente(cnpjCpf, ocupado) == DestinoCopiaCliente::CodigoDeOutro) {
                resultado.recusadas << destino;
                continue;
            }
            // Written there as the same person's user, with his right to the
            // register there (proven by his password there on the first write).
            const QString tela = QStringLiteral("frmcad_cliente");
            if (!PrivilegioTelaEmpresa(tr, destino, tela)
                || !PrivilegioTelaEmpresa(tr, destino, tela, UsoEmpresa::Gravacao)) {
                resultado.semDireito << destino;
                continue;
            }
            if (falhar)
                falhar(destino);
            GravarCopiaCliente(tr, valores, destino, codigo);
            resultado.gravadas << destino;
        }
        tr.commit();
    } catch (...) {
        tr.rollback();
        throw;
    }
    return resultado;
}

// ---- The screen ---------------------------------------------------------------------------

Tfrmcad_cliente::Tfrmcad_cliente(QWidget* parent)
    : TfrmCadastroFiscal(QStringLiteral("frmcad_cliente"), QStringLiteral("Cadastro dos Clientes..."),
                         declaracaoCliente(), parent)
{
    AbrirParametrosEmpresa();
    montarCabecalho();
    montarPaginas();

    padrao(QStringLiteral("BLOQUEAR_VENDA"), QStringLiteral("1"));
    padrao(QStringLiteral("CONSUMIDOR_FINAL"), QStringLiteral("1"));
    padrao(QStringLiteral("CONSUMO_FINS_AGRICOLA"), QStringLiteral("1"));
    padrao(QStringLiteral("RECEBE_EMAIL_MALA_DIRETA"), QStringLiteral("1"));
    padrao(QStringLiteral("ACERTO_CADASTRO_SPED_FISCAL"), QStringLiteral("1"));
    for (const char* coluna : {"FANTASIA", "ENDERECO", "BAIRRO", "CEP", "CIDADE", "ESTADO", "FONE", "FAX", "CELULAR",
                               "FONE_02", "EMAIL", "HOME_PAGE", "CONTATO", "OBSERVACAO", "SUFRAMA",
                               "CONTATO_FINANCEIRO", "TIPO_REDESPACHO", "TELE_VENDAS"})
        padrao(QString::fromLatin1(coluna), QStringLiteral(" "));

    btnenderecos = adicionarBotao(QStringLiteral("E&ndereços"), QStringLiteral("btnenderecos"), btnGravar);
    btnemail = adicionarBotao(QStringLiteral("E&mail"), QStringLiteral("btnemail"), btnenderecos);
    btnImprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnImprimir"), btnExcluir);
    declareAction(QStringLiteral("enderecos"), {[this](ui::Trigger) { enderecos(); }, btnenderecos});
    declareAction(QStringLiteral("email"), {[this](ui::Trigger) { email(); }, btnemail});
    declareAction(QStringLiteral("imprimir"), {[this](ui::Trigger) { imprimir(); }, btnImprimir});
    lbhistorico = new QLabel(QStringLiteral("Histórico do Cliente ( F12 )"), this);
    lbhistorico->setObjectName(QStringLiteral("lbhistorico"));
    lbhistorico->setCursor(Qt::PointingHandCursor);
    lbhistorico->installEventFilter(this);
    // Beside the buttons, at the bottom.
    for (QBoxLayout* caixa : findChildren<QBoxLayout*>())
        if (caixa->indexOf(btnGravar) >= 0) {
            caixa->insertWidget(0, lbhistorico);
            break;
        }
    keys().addAction({Qt::Key_F12, Qt::NoModifier, [this] { historico(); }});

    escolherArquivo = [this] {
        return QFileDialog::getOpenFileName(this, QString(),
                                            QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
                                            QStringLiteral("PDF (*.pdf)"));
    };
    senhaSupervisor = [] { return SolicitarSenhaPrevencao(); };
    abrirEnderecos = [] { AbrirFormulario(QStringLiteral("Tfrmcad_cliente_endereco_cobranca"), nullptr, true); };
    abrirMotivoBloqueio = [] {
        AbrirFormulario(QStringLiteral("Tfrmcad_cliente_motivo_bloquear_venda"), nullptr, true);
    };

    connect(this, &TfrmCadastroBase::registroExcluido, this, [this](const QVariant& codigo) {
        moverArquivosExcluido(codigo.toInt(), consultasExcluidas_);
        consultasExcluidas_.clear();
    });

    montar();
    ReabrirGradeDoRegistro(*this, *dbconsulta_serasa);
}

ui::DataCodeEdit* Tfrmcad_cliente::referencia(CampoReferencia r)
{
    ui::DataCodeEdit* campo = adicionarReferencia(r);
    campo->codeEdit()->setMaximumWidth(90);
    return campo;
}

QWidget* Tfrmcad_cliente::linhaDe(QWidget* campo) const
{
    // The box a field shares its row in, however many fields joined it.
    QFormLayout* form = formularioAtual();
    QWidget* w = campo;
    int linha = -1;
    QFormLayout::ItemRole papel;
    for (; w; w = w->parentWidget()) {
        form->getWidgetPosition(w, &linha, &papel);
        if (linha >= 0)
            return w;
    }
    return campo;
}

void Tfrmcad_cliente::montarCabecalho()
{
    cbtipo_ie = new ui::DataComboBox(this);
    cbtipo_ie->setObjectName(QStringLiteral("cbtipo_ie"));
    cbtipo_ie->setTextItems(
        {QString(), QStringLiteral("CONTRIBUINTE"), QStringLiteral("ISENTO"), QStringLiteral("NÃO CONTRIBUINTE")});
    cbtipo_ie->bind(dsquery, QStringLiteral("TIPO_IE"));
    adicionarCampo(QStringLiteral("Tipo de Inscrição Estadual"), cbtipo_ie);
    query1->setTextSetter(QStringLiteral("TIPO_IE"), [this](db::Field, const QString& texto) -> QVariant {
        const InscricaoCliente r = TipoIeEscolhido(texto, query1->field(QStringLiteral("IE_RG")).asString());
        query1->field(QStringLiteral("IE_RG")).setValue(db::textOrNull(r.ieRg));
        return db::textOrNull(r.tipoIe);
    });

    CampoReferencia associado;
    associado.cadastro = cadastros::cliente();
    associado.cadastro.classeCadastro.clear();
    associado.coluna = QStringLiteral("ASSOCIADO");
    associado.rotulo = QStringLiteral("Associado");
    edtassociado = referencia(associado);
    cbtipo_lista_tabela_preco = new ui::DataComboBox(this);
    cbtipo_lista_tabela_preco->setObjectName(QStringLiteral("cbtipo_lista_tabela_preco"));
    cbtipo_lista_tabela_preco->setTextItems({QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    cbtipo_lista_tabela_preco->bind(dsquery, QStringLiteral("TIPO_LISTA_TABELA_PRECO"));
    cbtipo_lista_tabela_preco->setMaximumWidth(60);
    adicionarCampo(QStringLiteral("Tabela"), cbtipo_lista_tabela_preco);

    edtnome = adicionarTextoPesquisa(QStringLiteral("Razão Social / Nome do Cliente"), QStringLiteral("NOME"));
    connect(edtnome, &ui::DataLineEdit::left, this, [this] {
        // A name pasted over several lines is kept on one.
        if (!query1->isEditing())
            return;
        db::Field nome = query1->field(QStringLiteral("NOME"));
        const QString limpo = RemoverQuebrasLinha(nome.asString()).trimmed();
        if (!nome.isNull() && limpo != nome.asString())
            nome.setValue(limpo);
    });
    edtfantasia = adicionarTexto(QStringLiteral("Fantasia / Sobrenome"), QStringLiteral("FANTASIA"));
    adicionarInativo();
    edtdata_cadastro = adicionarTexto(QStringLiteral("Data Cadastro"), QStringLiteral("DATA_CADASTRO"));
    DataDeHojeAoEntrar(*this, edtdata_cadastro, QStringLiteral("DATA_CADASTRO"));
    edtdata_fundacao = adicionarTexto(QStringLiteral("Data Fundação"), QStringLiteral("DATA_FUNDACAO"));
    DataDeHojeAoEntrar(*this, edtdata_fundacao, QStringLiteral("DATA_FUNDACAO"));
    edtparticipante_sped_fiscal =
        adicionarTexto(QStringLiteral("Cód. SPED"), QStringLiteral("PARTICIPANTE_SPED_FISCAL"));
    edtparticipante_sped_fiscal->setReadOnly(true);
    edtparticipante_sped_fiscal->setFocusPolicy(Qt::NoFocus);

    edtendereco = adicionarTexto(QStringLiteral("Endereço"), QStringLiteral("ENDERECO"));
    edtnumero_endereco = adicionarTexto(QStringLiteral("Número"), QStringLiteral("NUMERO_ENDERECO"));
    edtnumero_endereco->setMaximumWidth(90);
    edtcomplemento = adicionarTexto(QStringLiteral("Complemento"), QStringLiteral("COMPLEMENTO"));
    edtbairro = adicionarTexto(QStringLiteral("Bairro"), QStringLiteral("BAIRRO"));
    edtcep = AdicionarCampoCep(*this, QStringLiteral("Cep"), QStringLiteral("CEP"), [this](const QString& cep) {
        if (!query1->isEditing())
            query1->edit();
        query1->field(QStringLiteral("CEP")).setValue(cepInformado(cep));
    });
    query1->setTextSetter(QStringLiteral("CEP"),
                          [this](db::Field, const QString& texto) { return cepInformado(texto, true); });
    edtcep->codeEdit()->setMinimumWidth(100);
    edtproximidade = adicionarTexto(QStringLiteral("Proximidade"), QStringLiteral("PROXIMIDADE"));

    CampoReferencia cidade;
    cidade.cadastro = cadastros::cidade();
    cidade.coluna = QStringLiteral("CODIGO_CIDADE");
    cidade.rotulo = QStringLiteral("Código Cidade");
    cidade.textoPesquisaDescricao = false;
    cidade.indiceAposPesquisa = QStringLiteral("IDXNOME_CLIENTE");
    cidade.aoEscolher = [this](const QVariant& codigo) {
        const QVariant aceita = cidadeDigitada(codigo.isNull() ? QString() : codigo.toString());
        query1->field(QStringLiteral("CODIGO_CIDADE")).setValue(aceita);
    };
    edtcodigo_cidade = referencia(cidade);
    edtcodigo_cidade->descriptionEdit()->setObjectName(QStringLiteral("edtcidade"));
    edtcodigo_cidade->bindDescription(dsquery, QStringLiteral("CIDADE"));
    query1->setTextSetter(QStringLiteral("CODIGO_CIDADE"),
                          [this](db::Field, const QString& texto) { return cidadeDigitada(texto); });
    cbestado = new ui::DataComboBox(this);
    cbestado->setObjectName(QStringLiteral("cbestado"));
    QStringList estados = SiglasEstados();
    if (!estados.contains(QStringLiteral("EX")))
        estados << QStringLiteral("EX");
    estados.sort();
    estados.prepend(QString());
    cbestado->setTextItems(estados);
    cbestado->bind(dsquery, QStringLiteral("ESTADO"));
    cbestado->setMaximumWidth(70);
    adicionarCampo(QStringLiteral("Estado"), cbestado);
    CampoReferencia pais;
    pais.cadastro = cadastros::pais();
    pais.coluna = QStringLiteral("PAIS");
    pais.rotulo = QStringLiteral("País");
    pais.indiceAposPesquisa = QStringLiteral("IDXNOME_CLIENTE");
    edtpais = referencia(pais);
    edtpais->descriptionEdit()->setObjectName(QStringLiteral("edtnome_pais"));
    CampoReferencia regiao;
    regiao.cadastro = cadastros::regiao();
    regiao.coluna = QStringLiteral("REGIAO");
    regiao.rotulo = QStringLiteral("Região");
    regiao.indiceAposPesquisa = QStringLiteral("IDXNOME_CLIENTE");
    edtregiao = referencia(regiao);

    AdicionarCamposCnpjCpfIe(*this, edtcnpj_cpf, saidaCnpjCpf, edtie_rg,
                             [this](const QString& numero) { cnpjCpfExistente(numero); });
    query1->setTextSetter(QStringLiteral("IE_RG"), [this](db::Field, const QString& texto) -> QVariant {
        const InscricaoCliente r = IeRgDigitada(texto, query1->field(QStringLiteral("TIPO_IE")).asString(),
                                                query1->field(QStringLiteral("CNPJ_CPF")).asString());
        query1->field(QStringLiteral("TIPO_IE")).setValue(r.tipoIe);
        return r.ieRg.trimmed().isEmpty() ? QVariant() : QVariant(r.ieRg);
    });
    connect(edtie_rg, &ui::DataLineEdit::left, this, [this] { ieRgSaiu(); });

    edtfone = adicionarTexto(QStringLiteral("Fone 1"), QStringLiteral("FONE"));
    edtfax = adicionarTexto(QStringLiteral("Fax"), QStringLiteral("FAX"));
    edtcelular = adicionarTexto(QStringLiteral("Celular"), QStringLiteral("CELULAR"));
    edtfone_02 = adicionarTexto(QStringLiteral("Fone 2"), QStringLiteral("FONE_02"));
    for (ui::DataLineEdit* fone : {edtfone, edtfax, edtcelular, edtfone_02}) {
        fone->setEditMask(MascaraFone);
        fone->setMaximumWidth(140);
    }
    edtcontato = adicionarTexto(QStringLiteral("Contato Pessoal"), QStringLiteral("CONTATO"));
    edtcontato_financeiro = adicionarTexto(QStringLiteral("Contato Financeiro"), QStringLiteral("CONTATO_FINANCEIRO"));
    edtsuframa = adicionarTexto(QStringLiteral("Suframa"), QStringLiteral("SUFRAMA"));
    ckbloquear_venda = adicionarMarcador(
        QStringLiteral("Bloquear vendas a prazo para o cliente ( emitindo uma mensagem ao bloquear )"),
        QStringLiteral("BLOQUEAR_VENDA"));
    connect(ckbloquear_venda, &ui::DataCheckBox::changedByUser, this, [this] {
        if (ckbloquear_venda->isChecked() && ckbloquear_venda->hasFocus())
            bloquearVenda();
    });

    const std::pair<QWidget*, int> larguras[] = {
        {edtnome, 330},      {edtfantasia, 170},        {edtendereco, 300},       {edtcomplemento, 150},
        {edtbairro, 200},    {edtproximidade, 170},     {edtfone, 125},           {edtfax, 125},
        {edtcelular, 125},   {edtfone_02, 125},         {edtcnpj_cpf, 150},       {edtie_rg, 150},
        {edtcontato, 200},   {edtcontato_financeiro, 200}, {edtsuframa, 130},     {edtdata_cadastro, 150},
        {edtdata_fundacao, 150}, {cbtipo_ie, 170},       {edtnumero_endereco, 80},
    };
    for (const auto& [campo, largura] : larguras)
        campo->setMinimumWidth(largura);
    // Short fields share their rows, in their order of entry.
    juntarNaLinha(cbtipo_ie, edtassociado);
    juntarNaLinha(linhaDe(cbtipo_ie), cbtipo_lista_tabela_preco);
    juntarNaLinha(linhaDe(edtnome), edtfantasia);
    juntarNaLinha(cbinativo, edtdata_cadastro);
    juntarNaLinha(linhaDe(cbinativo), edtdata_fundacao);
    juntarNaLinha(linhaDe(cbinativo), edtparticipante_sped_fiscal);
    juntarNaLinha(edtendereco, edtnumero_endereco);
    juntarNaLinha(linhaDe(edtendereco), edtcomplemento);
    juntarNaLinha(edtbairro, edtcep);
    juntarNaLinha(linhaDe(edtbairro), edtproximidade);
    juntarNaLinha(edtcodigo_cidade, cbestado);
    juntarNaLinha(linhaDe(edtcodigo_cidade), edtpais);
    juntarNaLinha(edtregiao, edtcnpj_cpf);
    juntarNaLinha(linhaDe(edtregiao), edtie_rg);
    juntarNaLinha(edtfone, edtfax);
    juntarNaLinha(linhaDe(edtfone), edtcelular);
    juntarNaLinha(linhaDe(edtfone), edtfone_02);
    juntarNaLinha(edtcontato, edtcontato_financeiro);
    juntarNaLinha(linhaDe(edtcontato), edtsuframa);
}

void Tfrmcad_cliente::montarPaginas()
{
    pc = AdicionarPaginas(*this);

    QFormLayout* vendas = NovaPaginaFormulario(pc, QStringLiteral("&Vendas"));
    paginaVendas = pc->count() - 1;
    adicionarEm(vendas);
    CampoReferencia vendedor;
    vendedor.cadastro = cadastros::representanteVenda();
    vendedor.coluna = QStringLiteral("VENDEDOR");
    vendedor.rotulo = QStringLiteral("Representante");
    vendedor.indiceAposPesquisa = QStringLiteral("IDXNOME_CLIENTE");
    edtvendedor = referencia(vendedor);
    CampoReferencia natureza;
    natureza.cadastro = cadastros::naturezaOperacao();
    natureza.coluna = QStringLiteral("NATUREZA");
    natureza.rotulo = QStringLiteral("CFOP Venda");
    natureza.tamanhoResposta = 10;
    natureza.aoSair = [this](const QVariant& codigo) { aplicarRegraNatureza(codigo); };
    natureza.aoEscolher = natureza.aoSair;
    edtnatureza = referencia(natureza);
    CampoReferencia banco;
    banco.cadastro = cadastros::banco();
    banco.coluna = QStringLiteral("BANCO");
    banco.rotulo = QStringLiteral("Banco");
    edtbanco = referencia(banco);
    CampoReferencia instrucao;
    instrucao.cadastro = cadastros::instrucaoCobranca();
    instrucao.coluna = QStringLiteral("INSTRUCAO_COBRANCA");
    instrucao.rotulo = QStringLiteral("Instrução");
    instrucao.textoPesquisaDescricao = true;
    instrucao.indiceAposPesquisa = QStringLiteral("IDXNOME_CLIENTE");
    edtinstrucao_cobranca = referencia(instrucao);
    CampoReferencia plano;
    plano.cadastro = cadastros::planoContas();
    plano.coluna = QStringLiteral("PLANO_CONTAS");
    plano.rotulo = QStringLiteral("Plano Contas");
    plano.modoPesquisa = QStringLiteral("s");
    plano.textoPesquisaCodigo = true;
    plano.tamanhoResposta = 20;
    plano.indiceAposPesquisa = QStringLiteral("IDXNOME_CLIENTE");
    edtplano_contas = referencia(plano);
    edtplano_contas->codeEdit()->setMaximumWidth(130);
    edtplano_contas->codeEdit()->setEditMask(QStringLiteral("##.##.##.##.###;1;_"));
    cbtele_vendas = new ui::DataComboBox(this);
    cbtele_vendas->setObjectName(QStringLiteral("cbtele_vendas"));
    cbtele_vendas->setTextItems(
        {QString(), QStringLiteral("Especial"), QStringLiteral("Não Habil."), QStringLiteral("Normal")});
    cbtele_vendas->bind(dsquery, QStringLiteral("TELE_VENDAS"));
    adicionarCampo(QStringLiteral("Tele - Vendas"), cbtele_vendas);
    CampoReferencia legislacao;
    legislacao.cadastro = cadastros::legislacao();
    legislacao.coluna = QStringLiteral("LEGISLACAO");
    legislacao.rotulo = QStringLiteral("Legislação");
    legislacao.filtro.condicoes = {{QStringLiteral("TIPO_LANCAMENTO"), QStringLiteral("="), QStringLiteral("Venda")}};
    edtlegislacao = referencia(legislacao);
    cbtipo_substituicao_tributaria = new ui::DataComboBox(this);
    cbtipo_substituicao_tributaria->setObjectName(QStringLiteral("cbtipo_substituicao_tributaria"));
    cbtipo_substituicao_tributaria->setTextItems(
        {QString(), QStringLiteral("Normal"), QStringLiteral("Regime Especial"), QStringLiteral("Nenhuma")});
    cbtipo_substituicao_tributaria->bind(dsquery, QStringLiteral("TIPO_SUBSTITUICAO_TRIBUTARIA"));
    adicionarCampo(QStringLiteral("Tipo Substituição Tributária"), cbtipo_substituicao_tributaria);
    CampoReferencia ramo;
    ramo.cadastro = cadastros::ramoAtividade();
    ramo.coluna = QStringLiteral("RAMO_ATIVIDADE");
    ramo.rotulo = QStringLiteral("Ramo Atividade");
    ramo.indiceAposPesquisa = QStringLiteral("IDXNOME_CLIENTE");
    edtramo_atividade = referencia(ramo);
    cbenquadramento_tributario = new ui::DataComboBox(this);
    cbenquadramento_tributario->setObjectName(QStringLiteral("cbenquadramento_tributario"));
    cbenquadramento_tributario->setTextItems({QString(), QStringLiteral("Lucro Presumido"), QStringLiteral("Lucro Real"),
                                              QStringLiteral("Simples Federal"), QStringLiteral("Nenhum")});
    cbenquadramento_tributario->bind(dsquery, QStringLiteral("ENQUADRAMENTO_TRIBUTARIO"));
    adicionarCampo(QStringLiteral("Enquadramento Tributário"), cbenquadramento_tributario);
    CampoReferencia tabela;
    tabela.cadastro = cadastros::listaTabelaPreco();
    tabela.coluna = QStringLiteral("TABELA_PRECO_VENDA");
    tabela.rotulo = QStringLiteral("Tabela Preço");
    tabela.modoPesquisa = QStringLiteral("s");
    tabela.textoPesquisaDescricao = false;
    edttabela_preco_venda = referencia(tabela);
    edtlimite_credito = adicionarTexto(QStringLiteral("Limite de Crédito"), QStringLiteral("LIMITE_CREDITO"));
    edtlimite_credito->setDisplayFormat(QStringLiteral(",0.00"));
    edtlimite_credito->setEditFormat(QStringLiteral("0.00"));
    edtlimite_credito->setMaximumWidth(140);
    connect(edtlimite_credito, &ui::DataLineEdit::left, this, [this] { sairLimiteCredito(); });
    edtcodigo_ttd = adicionarTexto(QStringLiteral("Código TTD"), QStringLiteral("CODIGO_TTD"));
    CampoReferencia motivo;
    motivo.cadastro = cadastros::motivoDesoneracaoIcms();
    motivo.coluna = QStringLiteral("MOTIVO_DESONERACAO_ICMS");
    motivo.rotulo = QStringLiteral("Motivo Deson.");
    motivo.textoPesquisaDescricao = false;
    edtmotivo_desoneracao_icms = referencia(motivo);
    ckconsumidor_final = adicionarMarcador(QStringLiteral("Consumidor Final"), QStringLiteral("CONSUMIDOR_FINAL"));
    ckconsumo_fins_agricola =
        adicionarMarcador(QStringLiteral("Consumo Agrícola"), QStringLiteral("CONSUMO_FINS_AGRICOLA"));
    ckrecebe_email_mala_direta =
        adicionarMarcador(QStringLiteral("Recebe Mala Direta"), QStringLiteral("RECEBE_EMAIL_MALA_DIRETA"));
    juntarNaLinha(edtvendedor, edtnatureza);
    juntarNaLinha(edtbanco, edtinstrucao_cobranca);
    juntarNaLinha(edtplano_contas, cbtele_vendas);
    juntarNaLinha(edtlegislacao, cbtipo_substituicao_tributaria);
    juntarNaLinha(edtramo_atividade, cbenquadramento_tributario);
    juntarNaLinha(edttabela_preco_venda, edtlimite_credito);
    juntarNaLinha(edtcodigo_ttd, edtmotivo_desoneracao_icms);
    juntarNaLinha(ckconsumidor_final, ckconsumo_fins_agricola);
    juntarNaLinha(linhaDe(ckconsumidor_final), ckrecebe_email_mala_direta);

    QFormLayout* frete = NovaPaginaFormulario(pc, QStringLiteral("&Frete \\ E-mails"));
    paginaFrete = pc->count() - 1;
    adicionarEm(frete);
    CampoReferencia transportadora;
    transportadora.cadastro = cadastros::transportadora();
    transportadora.coluna = QStringLiteral("TRANSPORTADORA");
    transportadora.rotulo = QStringLiteral("Transportadora");
    edttransportadora = referencia(transportadora);
    CampoReferencia modalidade;
    modalidade.cadastro = cadastros::modalidadeFrete();
    modalidade.coluna = QStringLiteral("MODALIDADE_FRETE");
    modalidade.rotulo = QStringLiteral("Modalidade Frete");
    modalidade.zeroValido = true;
    modalidade.leAoDigitar = true;
    modalidade.textoPesquisaDescricao = false;
    edtmodalidade_frete = referencia(modalidade);
    CampoReferencia redespacho = transportadora;
    redespacho.coluna = QStringLiteral("REDESPACHO");
    redespacho.rotulo = QStringLiteral("Redespacho");
    edtredespacho = referencia(redespacho);
    cbtipo_redespacho = new ui::DataComboBox(this);
    cbtipo_redespacho->setObjectName(QStringLiteral("cbtipo_redespacho"));
    cbtipo_redespacho->setTextItems({QString(), QStringLiteral("CIF"), QStringLiteral("FOB")});
    cbtipo_redespacho->bind(dsquery, QStringLiteral("TIPO_REDESPACHO"));
    cbtipo_redespacho->setMaximumWidth(70);
    adicionarCampo(QStringLiteral("Tipo"), cbtipo_redespacho);
    edtemail = adicionarTexto(QStringLiteral("E-mail da NFe"), QStringLiteral("EMAIL"), ui::CharCase::Lower);
    edthome_page = adicionarTexto(QStringLiteral("Home Page"), QStringLiteral("HOME_PAGE"), ui::CharCase::Lower);
    edtemail_depto_compras = adicionarTexto(QStringLiteral("E-mail do Depto de Compras"),
                                            QStringLiteral("EMAIL_DEPTO_COMPRAS"), ui::CharCase::Lower);
    CampoReferencia indicador;
    indicador.cadastro = cadastros::indicadorFormaPagamento();
    indicador.coluna = QStringLiteral("INDICADOR_FORMA_PAGAMENTO");
    indicador.rotulo = QStringLiteral("Indicador Pagto");
    indicador.zeroValido = true;
    indicador.leAoDigitar = true;
    edtindicador_forma_pagamento = referencia(indicador);
    edtemail_depto_financeiro = adicionarTexto(QStringLiteral("E-mail do Depto Financeiro"),
                                               QStringLiteral("EMAIL_DEPTO_FINANCEIRO"), ui::CharCase::Lower);
    juntarNaLinha(edttransportadora, edtmodalidade_frete);
    juntarNaLinha(edtredespacho, cbtipo_redespacho);

    // Remarks: three memos on pages of their own.
    auto* observacoes = new QTabWidget(pc);
    observacoes->setObjectName(QStringLiteral("pcobservacoes"));
    pc->addTab(observacoes, QStringLiteral(" Observações "));
    paginaObservacoes = pc->count() - 1;
    const auto memo = [this, observacoes](const QString& titulo, const QString& coluna) {
        QFormLayout* form = NovaPaginaFormulario(observacoes, titulo);
        adicionarEm(form);
        ui::DataMemo* m = adicionarMemoMaiusculo(QString(), coluna, {true, false});
        return m;
    };
    mmobservacao = memo(QStringLiteral("Observações Gerais"), QStringLiteral("OBSERVACAO"));
    mmobservacao_venda = memo(QStringLiteral("Observações de Venda"), QStringLiteral("OBSERVACAO_VENDA"));
    mmobservacao_producao = memo(QStringLiteral("Observações de Produção"), QStringLiteral("OBSERVACAO_PRODUCAO"));
    // A second Enter right after a first: the general memo moves on, the
    // line break of the first staying; the others only take that break back.
    keys().setMemoSecondEnter(mmobservacao, false, true);
    keys().setMemoSecondEnter(mmobservacao_venda, true, false);
    keys().setMemoSecondEnter(mmobservacao_producao, true, false);
    keys().memoLeftByEnter = [this](QWidget* memo) {
        if (memo != mmobservacao)
            return false;
        if (pc->isTabVisible(paginaEquipamento)) {
            pc->setCurrentIndex(paginaEquipamento);
            edtequipamento->setFocus(Qt::TabFocusReason);
        } else {
            ckbloquear_venda->setFocus(Qt::TabFocusReason);
        }
        return true;
    };

    QFormLayout* equipamento = NovaPaginaFormulario(pc, QStringLiteral(" Equipamento "));
    paginaEquipamento = pc->count() - 1;
    adicionarEm(equipamento);
    edtequipamento = adicionarTexto(QStringLiteral("Equipamento"), QStringLiteral("EQUIPAMENTO"));
    edtdata_saida_equipamento =
        adicionarTexto(QStringLiteral("Data Saída"), QStringLiteral("DATA_SAIDA_EQUIPAMENTO"));
    edtpastas = adicionarTexto(QStringLiteral("Pastas"), QStringLiteral("PASTAS"));

    auto* serasa = new QWidget(pc);
    pc->addTab(serasa, QStringLiteral("Consulta SERASA"));
    paginaSerasa = pc->count() - 1;
    auto* layoutSerasa = new QVBoxLayout(serasa);
    auto* formSerasa = new QFormLayout;
    layoutSerasa->addLayout(formSerasa);
    montarConsultaSerasa(serasa);
    adicionarEm(formSerasa);
    edtobservacao_serasa = adicionarTexto(QStringLiteral("Observação"), QStringLiteral("OBSERVACAO_SERASA"));
    adicionarEm(nullptr);

    // Enter jumps between the pages as the user fills them in.
    const auto irPara = [this](QWidget* campo, int pagina, QWidget* destino) {
        for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
            keys().addAction({tecla, Qt::NoModifier,
                              [this, pagina, destino] {
                                  pc->setCurrentIndex(pagina);
                                  destino->setFocus(Qt::TabFocusReason);
                              },
                              false, campo});
    };
    irPara(edttabela_preco_venda->codeEdit(), paginaFrete, edttransportadora->codeEdit());
    irPara(edthome_page, paginaObservacoes, mmobservacao);
    irPara(edttransportadora->codeEdit(), paginaFrete, edtmodalidade_frete->codeEdit());
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        keys().addAction({tecla, Qt::NoModifier,
                          [this] {
                              if (edttabela_preco_venda->isVisible()) {
                                  keys().moveFocus(true);
                                  return;
                              }
                              pc->setCurrentIndex(paginaFrete);
                              edttransportadora->codeEdit()->setFocus(Qt::TabFocusReason);
                          },
                          false, edtcodigo_ttd});
}

void Tfrmcad_cliente::montarConsultaSerasa(QWidget* pagina)
{
    auto* layout = qobject_cast<QVBoxLayout*>(pagina->layout());
    auto* rotulos = new QHBoxLayout;
    rotulos->addWidget(new QLabel(QStringLiteral("Arquivos PDF Consulta SERASA"), pagina));
    rotulos->addStretch();
    rotulos->addWidget(new QLabel(QStringLiteral("Abrir Arquivo (F4)"), pagina));
    dbconsulta_serasa = new GradeDetalhe(*trquery1, pagina);
    dbconsulta_serasa->setObjectName(QStringLiteral("dbconsulta_serasa"));
    layout->insertWidget(0, dbconsulta_serasa, 1);
    layout->insertLayout(0, rotulos);
    auto& dados = dbconsulta_serasa->dados;
    dados.setSelectSql(QStringLiteral(
        "SELECT EMPRESA, CLIENTE AS CADASTRO, SEQ, DATA_CONSULTA, CAST('' AS VARCHAR(1)) AS ARQUIVO "
        "FROM IT_CLIENTE_CONSULTA_SERASA WHERE EMPRESA = :EMPRESA AND CLIENTE = :CADASTRO ORDER BY SEQ"));
    dados.setInsertSql(QStringLiteral("INSERT INTO IT_CLIENTE_CONSULTA_SERASA (EMPRESA, CLIENTE, SEQ, DATA_CONSULTA) "
                                      "VALUES (:EMPRESA, :CADASTRO, :SEQ, :DATA_CONSULTA)"));
    dados.setModifySql(QStringLiteral("UPDATE IT_CLIENTE_CONSULTA_SERASA SET DATA_CONSULTA = :DATA_CONSULTA "
                                      "WHERE EMPRESA = :OLD_EMPRESA AND CLIENTE = :OLD_CADASTRO AND SEQ = :OLD_SEQ"));
    dados.setDeleteSql(QStringLiteral("DELETE FROM IT_CLIENTE_CONSULTA_SERASA "
                                      "WHERE EMPRESA = :OLD_EMPRESA AND CLIENTE = :OLD_CADASTRO AND SEQ = :OLD_SEQ"));
    dados.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("CADASTRO")).setInt(query1->field(QStringLiteral("CADASTRO")).asInt());
        r.field(QStringLiteral("DATA_CONSULTA")).setValue(AgoraEstacao());
    };
    dbconsulta_serasa->numerarAoGravar(QStringLiteral("SEQ"), [this] {
        return proximaConsulta(dbconsulta_serasa->dados.field(QStringLiteral("CADASTRO")).asInt());
    });
    dbconsulta_serasa->aoEntrar = [this] { return salvarAntes(); };
    dbconsulta_serasa->definirColunas({
        {QStringLiteral("SEQ"), QStringLiteral("Seq"), 50, {}, {}, {}, {}, true},
        {QStringLiteral("DATA_CONSULTA"), QStringLiteral("Data da Consulta"), 160},
        {QStringLiteral("ARQUIVO"), QStringLiteral(" "), 40, {}, {}, {}, {}, false, ui::CharCase::Normal, {}, false,
         [this](int) { anexarConsultaSerasa(); }},
    });
    dbconsulta_serasa->colunasPuladas = {QStringLiteral("SEQ")};
    // Enter in the file column: a row being typed is stored and the focus goes
    // on to the sale block; on a stored row a new one is started.
    dbconsulta_serasa->colunaSaida = QStringLiteral("ARQUIVO");
    dbconsulta_serasa->saiNoEnter = [] { return true; };
    dbconsulta_serasa->destinoSaida = ckbloquear_venda;
    dbconsulta_serasa->sair = [this] {
        GradeDetalhe* g = dbconsulta_serasa;
        if (g->dados.isEditing()) {
            g->dados.post();
            FocarNaPagina(ckbloquear_venda);
            return;
        }
        g->novaLinha();
        if (g->model()->rowCount() > 0)
            g->setCurrentIndex(g->model()->index(g->model()->rowCount() - 1, 1));
    };
    dbconsulta_serasa->definirTeclas(keys());
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { abrirConsultaSerasa(); }, false, dbconsulta_serasa});
    connect(dbconsulta_serasa, &QTableView::doubleClicked, this, [this] { abrirConsultaSerasa(); });
}

// ---- Showing and loading -------------------------------------------------------------------

void Tfrmcad_cliente::prepararTela()
{
    formulario()->setRowVisible(edtparticipante_sped_fiscal->parentWidget(), true);
    edtparticipante_sped_fiscal->setVisible(ParametroAtivo(QStringLiteral("GERA_SPED_FISCAL")));
    if (QWidget* r = edtparticipante_sped_fiscal->parentWidget())
        for (QLabel* l : r->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (l->buddy() == edtparticipante_sped_fiscal)
                l->setVisible(edtparticipante_sped_fiscal->isVisibleTo(r));
    const bool tabela = ParametroAtivo(QStringLiteral("UTILIZA_TABELA_PRECO_VENDA"));
    edttabela_preco_venda->setVisible(tabela);
    const bool limite = ParametroAtivo(QStringLiteral("UTILIZA_LIMITE_CREDITO"));
    edtlimite_credito->setVisible(limite);
    for (QWidget* campo : {static_cast<QWidget*>(edtlimite_credito), static_cast<QWidget*>(edttabela_preco_venda)})
        if (QWidget* r = campo->parentWidget())
            for (QLabel* l : r->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
                if (l->buddy() == campo)
                    l->setVisible(campo->isVisibleTo(r));
    // The price list's label is the row's own.
    if (auto* form = qobject_cast<QFormLayout*>(pc->widget(paginaVendas)->layout()))
        if (QWidget* rotulo = form->labelForField(edttabela_preco_venda->parentWidget()))
            rotulo->setVisible(tabela);
    pc->setTabVisible(paginaEquipamento, ParametroAtivo(QStringLiteral("USA_EQUIPAMENTO_CAD_CLIENTE")));
    pc->setCurrentIndex(0);
    for (QWidget* obrigatorio :
         {static_cast<QWidget*>(edtnome->parentWidget()), static_cast<QWidget*>(edtendereco),
          static_cast<QWidget*>(edtnumero_endereco), static_cast<QWidget*>(edtpais),
          static_cast<QWidget*>(edtbairro), static_cast<QWidget*>(edtcodigo_cidade),
          static_cast<QWidget*>(edtplano_contas), static_cast<QWidget*>(cbtipo_substituicao_tributaria),
          static_cast<QWidget*>(cbenquadramento_tributario)})
        colorirObrigatorio(obrigatorio);
}

void Tfrmcad_cliente::colorirObrigatorio(QWidget* campo)
{
    // The caption of a field that shares its row is the label beside it; the
    // first of a row has the form's own.
    const QList<QFormLayout*> formularios = findChildren<QFormLayout*>() << formulario();
    for (QWidget* w = campo; w && w != this; w = w->parentWidget()) {
        if (QWidget* pai = w->parentWidget())
            for (QLabel* l : pai->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
                if (l->buddy() == w) {
                    l->setStyleSheet(QStringLiteral("color: red;"));
                    return;
                }
        for (QFormLayout* f : formularios)
            if (auto* rotulo = qobject_cast<QLabel*>(f->labelForField(w))) {
                rotulo->setStyleSheet(QStringLiteral("color: red;"));
                return;
            }
    }
}

void Tfrmcad_cliente::iniciarRegistro()
{
    // A timber order or an invoice being typed hands its customer over.
    const bool madeireira =
        ParsisEmpresaAtual().texto(parsis::Coluna::TIPO_PEDIDO_VENDA) == QLatin1String("Madereira");
    if (madeireira && ClienteAtual > 0 &&
        (FormularioAberto(QStringLiteral("Tfrmmov_pedido_venda_madereira")) ||
         FormularioAberto(QStringLiteral("Tfrmmov_nota_fiscal_venda")))) {
        carregar(ClienteAtual);
        return;
    }
    limpar();
}

void Tfrmcad_cliente::registroCarregado()
{
    ReabrirGradeDoRegistro(*this, *dbconsulta_serasa);
    valoresCarregados_.guardar(*query1);
    if (query1->state() == db::DatasetState::Insert)
        pc->setCurrentIndex(paginaVendas);
    const QVariant pais = query1->field(QStringLiteral("PAIS")).value();
    if (pais.isNull())
        edtpais->setDescriptionText(QString());
}

bool Tfrmcad_cliente::registroAlterado() const
{
    return valoresCarregados_.alterado(*query1);
}

bool Tfrmcad_cliente::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == lbhistorico) {
        // A link: blue under the mouse, the history on a click.
        if (evento->type() == QEvent::Enter)
            lbhistorico->setStyleSheet(QStringLiteral("color: blue;"));
        else if (evento->type() == QEvent::Leave)
            lbhistorico->setStyleSheet(QString());
        else if (evento->type() == QEvent::MouseButtonRelease)
            historico();
    }
    return TfrmCadastroFiscal::eventFilter(objeto, evento);
}

void Tfrmcad_cliente::screenClosing()
{
    dbconsulta_serasa->cancelar();
    TfrmCadastroFiscal::screenClosing();
}

// ---- Address, tax ids and nature -------------------------------------------------------------

void Tfrmcad_cliente::definirCidade(const std::optional<CidadeEndereco>& cidade, bool comCodigo)
{
    if (!query1->isEditing())
        query1->edit();
    const auto texto = [](const QString& t) { return db::textOrNull(t); };
    if (comCodigo)
        query1->field(QStringLiteral("CODIGO_CIDADE")).setValue(cidade ? QVariant(cidade->codigo) : QVariant());
    query1->field(QStringLiteral("CIDADE")).setValue(cidade ? texto(cidade->nome) : QVariant());
    query1->field(QStringLiteral("ESTADO")).setValue(cidade ? texto(cidade->estado) : QVariant());
    query1->field(QStringLiteral("PAIS")).setValue(cidade ? db::codeOrNull(cidade->pais) : QVariant());
    edtcodigo_cidade->setDescriptionText(cidade ? cidade->nome : QString());
    edtpais->setDescriptionText(cidade ? cidade->nomePais : QString());
}

QVariant Tfrmcad_cliente::cepInformado(const QString& cep, bool digitado)
{
    const Endereco e = CepDigitadoNaTela(*trquery1, windowTitle(), cep, digitado);
    definirCidade(e.cidade);
    return db::textOrNull(e.cep);
}

QVariant Tfrmcad_cliente::cidadeDigitada(const QString& texto)
{
    const std::optional<CidadeEndereco> cidade =
        CidadeDigitadaNaTela(*trquery1, query1->field(QStringLiteral("CEP")).asString(), texto);
    definirCidade(cidade, false);
    return cidade ? QVariant(cidade->codigo) : QVariant();
}

void Tfrmcad_cliente::aplicarRegraNatureza(const QVariant&)
{
    AplicarNaturezaDoEstado(*this, edtnatureza, QStringLiteral("NATUREZA"),
                            query1->field(QStringLiteral("ESTADO")).asString().trimmed(), NaturezaCliente,
                            QStringLiteral("O Cliente "));
}

void Tfrmcad_cliente::cnpjCpfExistente(const QString& numero)
{
    // Several customers may share a number only where the company allows it;
    // then the state registration tells them apart (leaving its field).
    if (ParametroAtivo(QStringLiteral("GRAVA_CNPJ_IGUAL_CLIENTE")))
        return;
    const std::optional<ParteCnpjCpf> dono = OutraParteComCnpjCpf(*this, QStringLiteral("CLIENTE"), numero);
    if (dono)
        AbrirParteComCnpjCpf(*this, *dono, numero, QStringLiteral("cliente"), registroAlterado());
}

void Tfrmcad_cliente::ieRgSaiu()
{
    if (!ParametroAtivo(QStringLiteral("GRAVA_CNPJ_IGUAL_CLIENTE")) || !query1->isActive())
        return;
    const QString cnpj = query1->field(QStringLiteral("CNPJ_CPF")).asString().trimmed();
    const QString ie = query1->field(QStringLiteral("IE_RG")).asString().trimmed();
    if (cnpj.isEmpty() || ie.isEmpty())
        return;
    trquery1->ensureActive();
    db::Query q(*trquery1, QStringLiteral("SELECT FIRST 1 CADASTRO, NOME FROM CLIENTE WHERE EMPRESA = :EMPRESA "
                                          "AND CNPJ_CPF = :CNPJ AND IE_RG = :IE AND CADASTRO <> :PROPRIO "
                                          "ORDER BY CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setString(QStringLiteral("CNPJ"), cnpj);
    q.setString(QStringLiteral("IE"), ie);
    const QVariant proprio = query1->field(QStringLiteral("CADASTRO")).value();
    q.setInt(QStringLiteral("PROPRIO"), proprio.isNull() ? -1 : proprio.toInt());
    q.open();
    if (q.isEmpty())
        return;
    AbrirParteComCnpjCpf(*this, {q.field(0).asInt(), q.field(1).asString().trimmed()}, cnpj,
                         QStringLiteral("cliente"), registroAlterado());
}

// ---- Save ----------------------------------------------------------------------------------

bool Tfrmcad_cliente::perguntar(const QString& pergunta, QWidget* campo, int pagina)
{
    if (!Confirmar(pergunta))
        return false;
    if (pagina >= 0)
        pc->setCurrentIndex(pagina);
    focar(campo);
    return true;
}

bool Tfrmcad_cliente::exigir(const QString& coluna, const QString& rotulo, QWidget* campo, int pagina)
{
    const db::Field f = query1->field(coluna);
    const bool mascarada = coluna == QLatin1String("PLANO_CONTAS");
    if (!CampoTextoObrigatorio((mascarada ? vazioCliente(f) : semTextoCliente(f)) ? QString() : f.asString(), rotulo))
        return true;
    if (pagina >= 0)
        pc->setCurrentIndex(pagina);
    focar(campo);
    return false;
}

bool Tfrmcad_cliente::verificarCampos()
{
    dsquery->storeAll();
    if (!exigir(QStringLiteral("NOME"), QStringLiteral("Nome do Cliente"), edtnome))
        return false;

    // A number refused when its field was left, or held by another customer,
    // is never stored, whatever the way to the save.
    if (!CnpjCpfAceitoAoGravar(*this, edtcnpj_cpf, QStringLiteral("CLIENTE"), QStringLiteral("cliente"),
                               ParametroAtivo(QStringLiteral("GRAVA_CNPJ_IGUAL_CLIENTE"))))
        return false;
    const db::Field cnpjCpf = query1->field(QStringLiteral("CNPJ_CPF"));

    // An inactive customer needs only its name.
    if (query1->field(QStringLiteral("INATIVO")).asString() == QLatin1String("2"))
        return true;
    if (!exigir(QStringLiteral("ENDERECO"), QStringLiteral("Endereço do Cliente"), edtendereco))
        return false;
    if (!exigir(QStringLiteral("NUMERO_ENDERECO"), QStringLiteral("Número do Endereço do Cliente"),
                edtnumero_endereco))
        return false;
    if (!exigir(QStringLiteral("CODIGO_CIDADE"), QStringLiteral("Cidade do Cliente"), edtcodigo_cidade))
        return false;
    {
        LeitorEnderecoBanco leitor(*trquery1);
        const QString erro = VerificarCepDaCidade(leitor, query1->field(QStringLiteral("CEP")).asString(),
                                                  query1->field(QStringLiteral("CODIGO_CIDADE")).asInt(),
                                                  query1->field(QStringLiteral("CIDADE")).asString().trimmed(),
                                                  query1->field(QStringLiteral("ESTADO")).asString().trimmed());
        if (!erro.isEmpty()) {
            MensagemAtencao(erro);
            focar(edtcep);
            return false;
        }
    }
    if (!exigir(QStringLiteral("PAIS"), QStringLiteral("Pais do Cliente"), edtpais))
        return false;
    db::Field substituicao = query1->field(QStringLiteral("TIPO_SUBSTITUICAO_TRIBUTARIA"));
    if (semTextoCliente(substituicao))
        substituicao.setValue(QStringLiteral("Nenhuma"));
    db::Field enquadramento = query1->field(QStringLiteral("ENQUADRAMENTO_TRIBUTARIO"));
    if (semTextoCliente(enquadramento))
        enquadramento.setValue(QStringLiteral("Nenhum"));
    const bool brasil = query1->field(QStringLiteral("PAIS")).asInt() == PaisBrasilCliente;
    if (brasil && cnpjCpf.asString().trimmed().size() != 14 &&
        enquadramento.asString() == QLatin1String("Nenhum")) {
        MensagemAtencao(QStringLiteral("Tipo do Enquadramento Tributário Inválido. Verifique..."));
        pc->setCurrentIndex(paginaVendas);
        focar(cbenquadramento_tributario);
        return false;
    }
    if (brasil) {
        if (!exigir(QStringLiteral("BAIRRO"), QStringLiteral("Bairro do Cliente"), edtbairro))
            return false;
        const bool sped = ParametroAtivo(QStringLiteral("GERA_SPED_FISCAL"));
        const QString obrigatorioSped =
            QStringLiteral(" Este campo é Obrigatório") + QLatin1Char('\r') + QStringLiteral("para a Geração do SPED FISCAL.");
        if (cnpjCpf.asString().trimmed().isEmpty()) {
            if (perguntar(QStringLiteral("O CNPJ/CPF do Cliente não foi Informado.") +
                              (sped ? obrigatorioSped : QString()) +
                              QStringLiteral(" Desejas Informar o CNPJ/CPF do Cliente ?"),
                          edtcnpj_cpf))
                return false;
        } else if (ExtrairDigitos(cnpjCpf.asString()).size() == 14) {
            const db::Field ie = query1->field(QStringLiteral("IE_RG"));
            if (ie.asString().trimmed().isEmpty()) {
                if (perguntar(QStringLiteral("A Inscrição Estadual do Cliente não foi Informado.") +
                                  (sped ? obrigatorioSped : QString()) +
                                  QStringLiteral(" Desejas Informar a Inscrição Estadual do Cliente ?"),
                              edtie_rg))
                    return false;
            } else if (!ValidarInscricaoEstadual(query1->field(QStringLiteral("ESTADO")).asString().trimmed(),
                                                 ExtrairAlfanumericos(ie.asString()))) {
                MensagemAtencao(QStringLiteral("Inscrição Estadual Inválida. Vefique..."));
                focar(edtie_rg);
                return false;
            }
        }
    }
    if (vazioCliente(query1->field(QStringLiteral("FONE"))) &&
        perguntar(QStringLiteral("Não foi informado número do telefone para o Cliente. Deseja cadastrar?"), edtfone))
        return false;
    if (!exigir(QStringLiteral("PLANO_CONTAS"), QStringLiteral("Plano de Contas"), edtplano_contas, paginaVendas))
        return false;
    if (const QString erro =
            MensagemPlanoContasNaoAnalitico(*trquery1, query1->field(QStringLiteral("PLANO_CONTAS")).asString());
        !erro.isEmpty()) {
        MensagemAtencao(erro);
        pc->setCurrentIndex(paginaVendas);
        focar(edtplano_contas);
        return false;
    }
    if (semTextoCliente(query1->field(QStringLiteral("EMAIL"))) &&
        perguntar(QStringLiteral("Não foi informado endereço de e-mail para o Cliente. Deseja cadastrar?"), edtemail,
                  paginaFrete))
        return false;
    if (ParametroAtivo(QStringLiteral("CLIENTE_OBRIGA_CFOP_VENDA")) &&
        !exigir(QStringLiteral("NATUREZA"), QStringLiteral("Natureza de Operação"), edtnatureza, paginaVendas))
        return false;
    if (ParametroAtivo(QStringLiteral("CLIENTE_OBRIGA_REPRESENTANTE")) &&
        !exigir(QStringLiteral("VENDEDOR"), QStringLiteral("Representante"), edtvendedor, paginaVendas))
        return false;
    if (ParametroAtivo(QStringLiteral("UTILIZA_NFE"))) {
        if (ParametroAtivo(QStringLiteral("OBRIGA_TRANSPORTADORA_CLI")) &&
            !exigir(QStringLiteral("TRANSPORTADORA"), QStringLiteral("Transportadora"), edttransportadora, paginaFrete))
            return false;
        if (ParametroAtivo(QStringLiteral("OBRIGA_MODALIDADE_FRETE_CLI")) &&
            query1->field(QStringLiteral("MODALIDADE_FRETE")).isNull() &&
            !exigir(QStringLiteral("MODALIDADE_FRETE"), QStringLiteral("Modalidade de Frete"), edtmodalidade_frete,
                    paginaFrete))
            return false;
        if (ParametroAtivo(QStringLiteral("OBRIGA_INSTRUCAO_COBRANCA_CLI")) &&
            !exigir(QStringLiteral("INSTRUCAO_COBRANCA"), QStringLiteral("Instrução de Cobrança"),
                    edtinstrucao_cobranca, paginaVendas))
            return false;
        // A district of blanks passes; one with no characters at all does not.
        const db::Field bairro = query1->field(QStringLiteral("BAIRRO"));
        if ((bairro.isNull() || bairro.asString().isEmpty()) &&
            !exigir(QStringLiteral("BAIRRO"), QStringLiteral("Bairro"), edtbairro))
            return false;
    }
    return true;
}

void Tfrmcad_cliente::antesGravar()
{
    dbconsulta_serasa->cancelar();
    if (!query1->isEditing())
        query1->edit();
    query1->field(QStringLiteral("TIPO_PESSOA"))
        .setValue(TipoPessoaCliente(query1->field(QStringLiteral("CNPJ_CPF")).asString()));
    if (query1->field(QStringLiteral("TIPO_PESSOA")).asString().isEmpty())
        query1->field(QStringLiteral("TIPO_PESSOA")).setNull();
    if (ParametroAtivo(QStringLiteral("GERA_SPED_FISCAL")))
        query1->field(QStringLiteral("ACERTO_CADASTRO_SPED_FISCAL")).setValue(QStringLiteral("2"));
    db::Field ie = query1->field(QStringLiteral("IE_RG"));
    if (!ie.isNull() && IeRgAoGravar(ie.asString()) != ie.asString())
        ie.setValue(IeRgAoGravar(ie.asString()));
    db::Field data = query1->field(QStringLiteral("DATA_CADASTRO"));
    if (query1->state() == db::DatasetState::Insert && data.isNull())
        data.setValue(AgoraEstacao());
}

void Tfrmcad_cliente::aposGravar(const QVariant& codigo)
{
    valoresCarregados_.guardar(*query1);
    // Every save of the customer reaches the other companies, also the one
    // on the way into a detail grid: no row is left uncopied or stale there.
    if (!ParametroAtivo(QStringLiteral("DUPLICA_CADASTRO_CLIENTE")))
        return;
    // The customer is stored here whatever becomes of the copy: a copy that
    // cannot be made is told as such, and saving again makes it.
    CopiaCliente copia;
    const auto copiar = [&] { copia = CopiarClienteOutrasEmpresas(EmpresaAtual, codigo.toInt()); };
    if (const std::optional<QString> motivo = RecusaDe(copiar)) {
        MensagemAtencao(MensagemCopiaEmpresasNaoFeita(QStringLiteral("Cliente"), *motivo));
        return;
    }
    if (!copia.gravadas.isEmpty()) {
        QStringList empresas;
        for (int e : copia.gravadas)
            empresas << QString::number(e);
        GravarLogSistema(UsuarioAtual, TelaAtual, ReferenciaLog, QStringLiteral("Cópia"),
                         QStringLiteral("Copiado para a(s) empresa(s) ") + empresas.join(QStringLiteral(", ")));
    }
    const auto lista = [](const QList<int>& codigos) {
        QStringList empresas;
        for (int e : codigos)
            empresas << QString::number(e);
        return empresas;
    };
    if (!copia.recusadas.isEmpty())
        MensagemAtencao(MensagemCopiaRecusada(lista(copia.recusadas)));
    if (!copia.semDireito.isEmpty())
        MensagemAtencao(MensagemCopiaSemDireito(lista(copia.semDireito)));
}

bool Tfrmcad_cliente::salvarAntes()
{
    return GravarAntesDaGradeSeAlterado(*this, valoresCarregados_);
}

// ---- Delete ----------------------------------------------------------------------------------

bool Tfrmcad_cliente::podeExcluir()
{
    if (!VerificarRegistroMovimentado(EmpresaAtual, query1->field(QStringLiteral("CADASTRO")).asInt(),
                                      QStringLiteral("Cliente")))
        return true;
    MensagemAtencao(
        QStringLiteral("O registro esta referenciado nas movimentações que utilizam o mesmo. Favor Inativar o registro."));
    return false;
}

void Tfrmcad_cliente::excluirDetalhes(db::Transaction& tr)
{
    dbconsulta_serasa->cancelar();
    const int codigo = query1->field(QStringLiteral("CADASTRO")).asInt();
    consultasExcluidas_.clear();
    db::Query consultas(tr, QStringLiteral("SELECT SEQ FROM IT_CLIENTE_CONSULTA_SERASA "
                                           "WHERE EMPRESA = :EMPRESA AND CLIENTE = :CLIENTE ORDER BY SEQ"));
    consultas.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    consultas.setInt(QStringLiteral("CLIENTE"), codigo);
    consultas.open();
    for (consultas.first(); !consultas.eof(); consultas.next())
        consultasExcluidas_ << consultas.field(0).asInt();
    db::Query apagar(tr, QStringLiteral("DELETE FROM IT_CLIENTE_CONSULTA_SERASA WHERE EMPRESA = :EMPRESA "
                                        "AND CLIENTE = :CLIENTE"));
    apagar.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    apagar.setInt(QStringLiteral("CLIENTE"), codigo);
    apagar.execute();
}

void Tfrmcad_cliente::moverArquivosExcluido(int codigo, const QList<int>& consultas)
{
    // The files are kept, out of the way of a later customer of that code.
    if (consultas.isEmpty())
        return;
    const QDir pasta(PastaConsultaSerasa(PastaServidor));
    const QString excluidos = PastaConsultaSerasaExcluidos(PastaServidor);
    QDir().mkpath(excluidos);
    const QString marca = AgoraEstacao().toString(QStringLiteral("yyyyMMddHHmmss"));
    for (int seq : consultas) {
        const QString nome = ArquivoConsultaSerasa(EmpresaAtual, codigo, seq);
        if (!QFileInfo::exists(pasta.filePath(nome)))
            continue;
        const QString destino = QDir(excluidos).filePath(marca + QLatin1Char('_') + nome);
        if (!QFile::rename(pasta.filePath(nome), destino))
            GravarLogErro(QStringLiteral("Arquivo da consulta não movido: ") + pasta.filePath(nome));
    }
}

// ---- Credit limit and sale block ---------------------------------------------------------------

void Tfrmcad_cliente::sairLimiteCredito()
{
    if (!edtlimite_credito->isVisible() || !query1->isActive())
        return;
    double guardado = 0;
    if (query1->state() != db::DatasetState::Insert) {
        trquery1->ensureActive();
        db::Query q(*trquery1, QStringLiteral("SELECT LIMITE_CREDITO FROM CLIENTE WHERE EMPRESA = :EMPRESA "
                                              "AND CADASTRO = :CADASTRO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("CADASTRO"), query1->field(QStringLiteral("CADASTRO")).asInt());
        q.open();
        guardado = q.isEmpty() ? 0 : q.field(0).asDouble();
    }
    db::Field limite = query1->field(QStringLiteral("LIMITE_CREDITO"));
    if (qFuzzyCompare(1.0 + limite.asDouble(), 1.0 + guardado))
        return;
    bool aceita = false;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        aceita = senhaSupervisor();
    }
    if (aceita)
        return;
    MensagemAtencao(QStringLiteral("Favor Informar a Senha de Administrador."));
    if (!query1->isEditing())
        query1->edit();
    limite.setValue(guardado);
    edtlimite_credito->load();
    QMetaObject::invokeMethod(edtlimite_credito, [this] { edtlimite_credito->setFocus(); }, Qt::QueuedConnection);
}

void Tfrmcad_cliente::bloquearVenda()
{
    // The reason is stored in the customer's row: it must be stored first.
    if (!salvarAntes())
        return;
    ClienteAtual = query1->field(QStringLiteral("CADASTRO")).asInt();
    RestaurarTelaAtiva restaurar{windowTitle()};
    abrirMotivoBloqueio();
}

// ---- Buttons -----------------------------------------------------------------------------------

void Tfrmcad_cliente::historico()
{
    ClienteAtual = textoCodigo().trimmed().toInt();
    RestaurarTelaAtiva restaurar{windowTitle()};
    AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
}

void Tfrmcad_cliente::imprimir()
{
    const int codigo = ConfirmarImpressaoFicha(*this);
    if (codigo == 0)
        return;
    NumeroDocumento = codigo;
    ClienteAtual = codigo;
    RestaurarTelaAtiva restaurar{windowTitle()};
    Tfrmimprimir_dos_cliente impressao(this);
    impressao.btnficha_clienteClick();
}

void Tfrmcad_cliente::email()
{
    dsquery->storeAll();
    const QStringList destinatarios = query1->field(QStringLiteral("EMAIL_DEPTO_COMPRAS"))
                                          .asString()
                                          .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList limpos;
    for (const QString& d : destinatarios)
        if (!d.trimmed().isEmpty())
            limpos << d.trimmed();
    EnviarEmailOutlook(QString(), QString(), limpos, {});
}

void Tfrmcad_cliente::enderecos()
{
    if (!salvarAntes())
        return;
    const int codigo = query1->field(QStringLiteral("CADASTRO")).asInt();
    ClienteAtual = codigo;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        abrirEnderecos();
    }
    // The address screen wrote its own columns: the row is read again.
    carregar(codigo);
}

// ---- Credit-bureau queries -----------------------------------------------------------------------

int Tfrmcad_cliente::proximaConsulta(int cliente)
{
    trquery1->ensureActive();
    db::Query q(*trquery1, QStringLiteral("SELECT MAX(SEQ) FROM IT_CLIENTE_CONSULTA_SERASA "
                                          "WHERE EMPRESA = :EMPRESA AND CLIENTE = :CLIENTE"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CLIENTE"), cliente);
    q.open();
    return q.field(0).isNull() ? 1 : q.field(0).asInt() + 1;
}

QString Tfrmcad_cliente::arquivoConsultaAtual() const
{
    const auto& dados = dbconsulta_serasa->dados;
    if (!dados.isActive() || dados.isEmpty() || dados.field(QStringLiteral("SEQ")).isNull())
        return {};
    return QDir(PastaConsultaSerasa(PastaServidor))
        .filePath(ArquivoConsultaSerasa(EmpresaAtual, dados.field(QStringLiteral("CADASTRO")).asInt(),
                                        dados.field(QStringLiteral("SEQ")).asInt()));
}

void Tfrmcad_cliente::abrirConsultaSerasa()
{
    const QString arquivo = arquivoConsultaAtual();
    if (!arquivo.isEmpty() && QFileInfo::exists(arquivo)) {
        AbrirArquivoLink(arquivo);
        return;
    }
    anexarConsultaSerasa();
}

void Tfrmcad_cliente::anexarConsultaSerasa()
{
    if (!salvarAntes())
        return;
    const QString arquivo = escolherArquivo();
    if (arquivo.isEmpty())
        return;
    anexarArquivoSerasa(arquivo);
}

bool Tfrmcad_cliente::anexarArquivoSerasa(const QString& arquivo)
{
    const QString pasta = PastaConsultaSerasa(PastaServidor);
    if (!QDir().mkpath(pasta) || !QFileInfo(pasta).isDir()) {
        MensagemAtencao(QStringLiteral("O Sistema não conseguiu criar o Diretório ") + QDir::toNativeSeparators(pasta) +
                        QStringLiteral(". Verifique..."));
        return false;
    }
    auto& dados = dbconsulta_serasa->dados;
    const int cliente = query1->field(QStringLiteral("CADASTRO")).asInt();
    // A row being typed, or a stored row whose file is missing, receives the
    // file; otherwise a new query row.
    int seq = 0;
    const bool editando = dados.state() == db::DatasetState::Edit || dados.state() == db::DatasetState::Insert;
    if (editando && dados.state() == db::DatasetState::Edit)
        seq = dados.field(QStringLiteral("SEQ")).asInt();
    else if (!editando && dados.isActive() && !dados.isEmpty() && !dados.field(QStringLiteral("SEQ")).isNull() &&
             !QFileInfo::exists(arquivoConsultaAtual()) && dbconsulta_serasa->hasFocus())
        seq = dados.field(QStringLiteral("SEQ")).asInt();
    dbconsulta_serasa->cancelar();
    bool nova = false;
    if (seq == 0) {
        // The number is drawn when the row is stored, once more when another
        // station took it meanwhile; the row is committed before its file is
        // written, so no two stations write one file.
        nova = true;
        for (int tentativa = 0; tentativa < 2 && seq == 0; ++tentativa) {
            const int candidato = proximaConsulta(cliente);
            if (aoNumerarConsulta)
                aoNumerarConsulta(candidato);
            try {
                db::Query inserir(*trquery1,
                                  QStringLiteral("INSERT INTO IT_CLIENTE_CONSULTA_SERASA (EMPRESA, CLIENTE, SEQ, "
                                                 "DATA_CONSULTA) VALUES (:EMPRESA, :CLIENTE, :SEQ, :DATA)"));
                inserir.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
                inserir.setInt(QStringLiteral("CLIENTE"), cliente);
                inserir.setInt(QStringLiteral("SEQ"), candidato);
                inserir.setValue(QStringLiteral("DATA"), AgoraEstacao());
                inserir.execute();
                trquery1->commitRetaining();
                seq = candidato;
            } catch (const db::Error& e) {
                if (!e.isUniqueViolation())
                    throw;
                trquery1->rollbackRetaining();
            }
        }
        if (seq == 0) {
            MensagemAtencao(
                QStringLiteral("Registros Duplicados. O Registro está sendo utilizado por outro usuário. Verifique..."));
            ReabrirGradeDoRegistro(*this, *dbconsulta_serasa);
            return false;
        }
    }
    const QString destino = QDir(pasta).filePath(ArquivoConsultaSerasa(EmpresaAtual, cliente, seq));
    // The file it had is replaced only once the new one is copied whole.
    const QString temporario = destino + QStringLiteral(".copiando");
    QFile::remove(temporario);
    bool copiou = QFile::copy(arquivo, temporario);
    if (copiou) {
        copiou = (!QFileInfo::exists(destino) || QFile::remove(destino)) && QFile::rename(temporario, destino);
    }
    if (!copiou)
        QFile::remove(temporario);
    if (!copiou) {
        if (nova) {
            db::Query apagar(*trquery1, QStringLiteral("DELETE FROM IT_CLIENTE_CONSULTA_SERASA WHERE EMPRESA = :EMPRESA "
                                                       "AND CLIENTE = :CLIENTE AND SEQ = :SEQ"));
            apagar.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
            apagar.setInt(QStringLiteral("CLIENTE"), cliente);
            apagar.setInt(QStringLiteral("SEQ"), seq);
            apagar.execute();
            trquery1->commitRetaining();
        }
        MensagemAtencao(QStringLiteral("Erro ao copiar o arquivo da consulta. Verifique..."));
    }
    ReabrirGradeDoRegistro(*this, *dbconsulta_serasa);
    return copiou;
}
