#include "internal_control/umov_controle_interno_entrada.h"

#include "frames/imagem_conferencia_item.h"
#include "frames/formularios.h"
#include "frames/grade_detalhe.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/rotulo_link.h"
#include "frames/uconsulta.h"
#include "frames/usenha.h"
#include "internal_control/cabecalho_controle_interno_entrada.h"
#include "internal_control/editor_itens_controle_entrada.h"
#include "internal_control/fechamento_controle_interno_entrada.h"
#include "internal_control/importacao_pedido_compra_controle_entrada.h"
#include "parties/campos_parte.h"
#include "parties/ucons_fornecedor.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/table_model.h"
#include "purchase_invoice/campos_entrada.h"
#include "purchase_invoice/detalhes_entrada.h"
#include "purchase_invoice/regras_nota_compra.h"
#include "purchase_invoice/ucons_nota_fiscal_compra_pedidos_pendentes.h"
#include "services/erros.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/inscricao_estadual.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "taxes/leitura_icms.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace {

const QString TabelaTelaEntrada = QStringLiteral("CONTROLE_INTERNO_ENTRADA");
const QString LancadaTelaEntrada = QStringLiteral("Lançada");

// What the header's save writes; the status and the running totals are kept
// by the close and the line postings.
const QStringList ColunasGravadasEntrada = {
    "FORNECEDOR", "CNPJ_CPF_FORNECEDOR", "NOTA", "SERIE", "EMISSAO", "RECEBIMENTO", "TRANSPORTADORA",
    "VALOR_DESCONTO", "VALOR_FRETE", "VALOR_DESPESA", "VALOR_IPI", "BASE_ICMS", "VALOR_ICMS", "BASE_SUBSTITUICAO",
    "VALOR_SUBSTITUICAO", "TOTAL_PRODUTO", "TOTAL", "VALOR_CONHEC_FRETE", "PLANO_CONTAS", "CENTRO_CUSTO",
    "OBSERVACAO", "INSTRUCAO_COBRANCA", "PERCENTUAL_REDUCAO_ICMS", "USUARIO_SISTEMA", "PERC_APROV_CREDITO_ICMS",
    "SITUACAO_TITULO"};

DeclaracaoCadastro declaracaoControleEntrada()
{
    DeclaracaoCadastro d;
    d.tabela = TabelaTelaEntrada;
    d.chave = QStringLiteral("NUMERO");
    d.descricao.clear();
    d.campos = ColunasGravadasEntrada;
    d.camposLeitura = {QStringLiteral("STATUS"), QStringLiteral("TOTAL_PRODUTO_LANCADO"),
                       QStringLiteral("VALOR_DESCONTO_PRODUTO"), QStringLiteral("TRIBUTO_ICMS")};
    d.classeConsulta = QStringLiteral("Tfrmcons_controle_interno_entrada");
    d.indiceNome = QStringLiteral("IDXEMISSAO_ENTRADA");
    d.modoPesquisa = QStringLiteral("s");
    d.textoPesquisaDescricao = false;
    d.abreComConsulta = false;
    d.commitRetaining = true;
    d.registroFicaAposGravar = true;
    d.teclaHistoricoCliente = true;
    d.mensagemCodigoEmUso = QStringLiteral("Registros Duplicados. O Registro está sendo utilizado por outro usuário. "
                                           "Verifique...\rO Lançamento %1 foi gravado com o número %2.");
    return d;
}

const QString SenhaAdministradorEntrada = QStringLiteral("\r\rPor favor, Informe a Senha de Administrador do Sistema.");

} // namespace

Tfrmmov_controle_interno_entrada::Tfrmmov_controle_interno_entrada(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmmov_controle_interno_entrada"),
                       QStringLiteral("Lançamento do Controle Interno de Entrada..."), declaracaoControleEntrada(),
                       parent)
{
    Hoje = AgoraEstacao().date();
    edtnumero = edtCadastro;
    edtnumero->setObjectName(QStringLiteral("edtnumero"));
    lbCadastro->setText(QStringLiteral("Número"));
    edtstatus = new QLabel(this);
    edtstatus->setObjectName(QStringLiteral("edtstatus"));
    edtstatus->setStyleSheet(QStringLiteral("font-weight: bold; font-style: italic"));
    // The import stores the header first: the field being typed in is left
    // before, by the label and by F12.
    declareAction(QStringLiteral("importar_pedidos"),
                  {[this](ui::Trigger) { ImportarPedidosCompraPendentes(); }, nullptr, Qt::Key_F12, false, true});
    lbimportar_pedidos = CriarRotuloLink(QStringLiteral("Importar Pedidos ( F12 )"), QStringLiteral("lbimportar_pedidos"),
                                         this, [this] { runAction(QStringLiteral("importar_pedidos"), ui::Trigger::Button); },
                                         QColor(Qt::blue));
    lbusuario = new QLabel(this);
    lbusuario->setObjectName(QStringLiteral("lbusuario"));
    linhaCodigo()->addStretch(1);
    linhaCodigo()->addWidget(edtstatus);
    linhaCodigo()->addSpacing(20);
    linhaCodigo()->addWidget(lbimportar_pedidos);
    linhaCodigo()->addSpacing(20);
    linhaCodigo()->addWidget(lbusuario);

    pgcnota_fiscal = new QTabWidget(this);
    pgcnota_fiscal->setObjectName(QStringLiteral("pgcnota_fiscal"));
    tsnota_fiscal = new QWidget;
    tsvencimentos = new QWidget;
    tsitens = new QWidget;
    pgcnota_fiscal->addTab(tsnota_fiscal, QStringLiteral(" Nota Fiscal "));
    pgcnota_fiscal->addTab(tsvencimentos, QStringLiteral(" Vencimentos "));
    pgcnota_fiscal->addTab(tsitens, QStringLiteral(" Itens da Nota Fiscal "));
    adicionarAbaixoDoFormulario(pgcnota_fiscal);
    montarNotaFiscal(tsnota_fiscal);
    adicionarEm(nullptr);
    montarVencimentos(tsvencimentos);
    montarItens(tsitens);

    btnfechar = adicionarBotao(QStringLiteral("Fechar"), QStringLiteral("btnfechar"), btnlimpar);
    btnreabrir = adicionarBotao(QStringLiteral("Reabrir"), QStringLiteral("btnreabrir"), btnfechar);
    btnimprimir = adicionarBotao(QStringLiteral("Imprimir"), QStringLiteral("btnimprimir"), btnreabrir);
    // Closing stores the header and closes the document: the field being
    // typed in is left first.
    declareAction(QStringLiteral("fechar"), {[this](ui::Trigger) { btnfecharClick(); }, btnfechar, 0, false, true});
    connect(btnreabrir, &QPushButton::clicked, this, [this] { btnreabrirClick(); });
    connect(btnimprimir, &QPushButton::clicked, this, [this] { btnimprimirClick(); });
    btnimprimir->setEnabled(ParsisEmpresaAtual().ativo(parsis::Coluna::UTILIZA_ORDEM_PAGAMENTO));
    // A password given for one document does not serve the next one
    // (another one shown by the supplier's note or a step: registroCarregado).
    connect(edtnumero, &ui::DataLineEdit::left, this, [this] { SenhaPrevencaoInformada = false; });
    query1->aposEscrever = [this](bool inserindo) {
        const int numero = inteiro("NUMERO");
        // The document checked when typed is looked for again where it is
        // stored: another station may have entered it since.
        if ((inserindo || documentoDigitado() != documentoCarregado_) &&
            cabecalho_entrada_ci::DocumentoLancadoTravado(*trquery1, inteiro("FORNECEDOR"), inteiro("NOTA"),
                                                          texto("SERIE"), numero) > 0)
            throw ErroRecusa(cabecalho_entrada_ci::MensagemDocumentoLancado(inteiro("NOTA"), texto("SERIE"),
                                                                            nomeFornecedor_));
        if (inserindo) {
            // Written once, by the insert: the status and the running items total.
            db::Query q(*trquery1, QStringLiteral("UPDATE CONTROLE_INTERNO_ENTRADA SET STATUS = 'Pendente', "
                                                  "TOTAL_PRODUTO_LANCADO = 0 WHERE EMPRESA = :E AND NUMERO = :N"));
            q.setInt(QStringLiteral("E"), EmpresaAtual);
            q.setInt(QStringLiteral("N"), numero);
            q.execute();
        }
        // The instalments dated again from the header, in the header's own step.
        cabecalho_entrada_ci::DatarParcelasEntrada(*trquery1, numero,
                                                   ParsisEmpresaAtual().ativo(parsis::Coluna::USA_RECEBIMENTO_TITULO_PAGAR));
    };
    montar();
    dbvencimentos->destinoSaida = btnGravar;
    dbvencimentos->definirTeclas(keys());
    resize(1340, 720);
}

Tfrmmov_controle_interno_entrada::~Tfrmmov_controle_interno_entrada()
{
    FornecedorAtual = 0;
    if (editorItens)
        editorItens->desligar();
}

// ---- the row ------------------------------------------------------------------------

QString Tfrmmov_controle_interno_entrada::texto(const char* coluna) const
{
    const db::Field f = query1->field(QString::fromLatin1(coluna));
    return f.asString().trimmed();
}

int Tfrmmov_controle_interno_entrada::inteiro(const char* coluna) const
{
    const db::Field f = query1->field(QString::fromLatin1(coluna));
    return f.asInt();
}

double Tfrmmov_controle_interno_entrada::numero(const char* coluna) const
{
    const db::Field f = query1->field(QString::fromLatin1(coluna));
    return f.asDouble();
}

void Tfrmmov_controle_interno_entrada::definir(const char* coluna, const QVariant& v)
{
    if (!query1->isEditing())
        query1->edit();
    db::Field f = query1->field(QString::fromLatin1(coluna));
    if (!v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
        f.setNull();
    else
        f.setValue(v);
}

// ---- building -----------------------------------------------------------------------

void Tfrmmov_controle_interno_entrada::montarNotaFiscal(QWidget* pagina)
{
    auto* raiz = new QVBoxLayout(pagina);
    raiz->setContentsMargins(4, 4, 4, 4);
    auto* topo = new QFormLayout;
    raiz->addLayout(topo);
    adicionarEm(topo);
    edtemissao = adicionarTexto(QStringLiteral("Emissão"), QStringLiteral("EMISSAO"));
    edtemissao->setObjectName(QStringLiteral("edtemissao"));
    edtrecebimento = adicionarTexto(QStringLiteral("Data Entrada"), QStringLiteral("RECEBIMENTO"));
    edtrecebimento->setObjectName(QStringLiteral("edtrecebimento"));
    for (ui::DataLineEdit* e : {edtemissao, edtrecebimento}) {
        e->setEditMask(QStringLiteral("!99/99/0000;1;_"));
        e->setMaximumWidth(95);
    }
    edtserie = adicionarTexto(QStringLiteral("Série"), QStringLiteral("SERIE"));
    edtserie->setObjectName(QStringLiteral("edtserie"));
    edtserie->setMaximumWidth(60);
    edtnota = adicionarTexto(QStringLiteral("Nº Nota Fiscal"), QStringLiteral("NOTA"));
    edtnota->setObjectName(QStringLiteral("edtnota"));
    edtnota->setMaximumLength(8);
    edtnota->setMaximumWidth(100);
    juntarNaLinha(edtemissao, edtrecebimento);
    juntarNaLinha(edtemissao, edtserie);
    juntarNaLinha(edtemissao, edtnota);

    // The supplier's document entered twice is shown instead.
    query1->setTextSetter(QStringLiteral("NOTA"), [this](db::Field, const QString& t) -> QVariant {
        const int n = (QStringLiteral("0") + t.trimmed()).toInt();
        if (VerificarDocumentoLancado(inteiro("FORNECEDOR"), n, texto("SERIE")))
            throw ui::SilentAbort();
        return db::codeOrNull(n);
    });
    query1->setTextSetter(QStringLiteral("SERIE"), [this](db::Field, const QString& t) -> QVariant {
        if (VerificarDocumentoLancado(inteiro("FORNECEDOR"), inteiro("NOTA"), t.trimmed()))
            throw ui::SilentAbort();
        return t.trimmed().isEmpty() ? QVariant() : QVariant(t.trimmed().toUpper());
    });
    // The dates against today and each other, while no button takes the focus.
    query1->setValidator(QStringLiteral("EMISSAO"), [this](db::Field f) {
        if (f.isNull())
            return;
        const qint64 dias = f.asDate().daysTo(Hoje);
        if (dias < 0)
            ui::refuseInput(QStringLiteral("A Data da Emissão da Nota Fiscal não pode ser Maior que a Data Atual do "
                                           "Lançamento. Verifique..."));
        if (dias > 30)
            MensagemAtencao(QStringLiteral("A Data da Emissão da Nota Fiscal é Menor que 30 dias da Data Atual do "
                                           "Lançamento. Verifique..."));
    });
    query1->setValidator(QStringLiteral("RECEBIMENTO"), [this](db::Field f) {
        if (f.isNull())
            return;
        const db::Field e = query1->field(QStringLiteral("EMISSAO"));
        if (!e.isNull() && f.asDate() < e.asDate())
            ui::refuseInput(QStringLiteral("A Data da Entrada da Nota Fiscal não pode ser Menor que a Data da Emissão. "
                                           "Verifique..."));
        if (f.asDate() > Hoje)
            ui::refuseInput(QStringLiteral("A Data da Entrada da Nota Fiscal não pode ser Maior que a Data do "
                                           "Lançamento. Verifique..."));
    });

    // Supplier.
    auto* grupoFornecedor = new QGroupBox(QStringLiteral(" Fornecedor "), pagina);
    auto* formFornecedor = new QFormLayout(grupoFornecedor);
    formFornecedor->setContentsMargins(6, 2, 6, 2);
    formFornecedor->setVerticalSpacing(2);
    raiz->addWidget(grupoFornecedor);
    adicionarEm(formFornecedor);
    edtcnpj_cpf_fornecedor = adicionarTexto(QStringLiteral("CNPJ / CPF"), QStringLiteral("CNPJ_CPF_FORNECEDOR"));
    edtcnpj_cpf_fornecedor->setObjectName(QStringLiteral("edtcnpj_cpf_fornecedor"));
    edtcnpj_cpf_fornecedor->setMaximumWidth(160);
    edtperc_aprov_credito_icms =
        adicionarTexto(QStringLiteral("% Aprov. ICMS"), QStringLiteral("PERC_APROV_CREDITO_ICMS"), ui::CharCase::Normal);
    edtperc_aprov_credito_icms->setObjectName(QStringLiteral("edtperc_aprov_credito_icms"));
    edtperc_aprov_credito_icms->setDisplayFormat(QStringLiteral(",0.00"));
    edtperc_aprov_credito_icms->setMaximumWidth(80);
    query1->setValidator(QStringLiteral("PERC_APROV_CREDITO_ICMS"), [](db::Field f) {
        if (!f.isNull() && (f.asDouble() < 0 || f.asDouble() > 100))
            ui::refuseInput(QStringLiteral("Percentual Informado Inválido. Verifique..."));
    });
    const auto rotulo = [grupoFornecedor](const char* nome) {
        auto* l = new QLabel(grupoFornecedor);
        l->setObjectName(QLatin1String(nome));
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(140);
        return l;
    };
    lbnome_fornecedor = rotulo("lbnome_fornecedor");
    lbcontato_fornecedor = rotulo("lbcontato_fornecedor");
    lbfone_fornecedor = rotulo("lbfone_fornecedor");
    lbendereco_fornecedor = rotulo("lbendereco_fornecedor");
    lbcidade_fornecedor = rotulo("lbcidade_fornecedor");
    lbie_rg_fornecedor = rotulo("lbie_rg_fornecedor");
    {
        auto* l1 = new QHBoxLayout;
        l1->addWidget(lbnome_fornecedor, 3);
        l1->addWidget(new QLabel(QStringLiteral("Contato"), grupoFornecedor));
        l1->addWidget(lbcontato_fornecedor, 1);
        l1->addWidget(new QLabel(QStringLiteral("Fone"), grupoFornecedor));
        l1->addWidget(lbfone_fornecedor, 1);
        formFornecedor->addRow(QStringLiteral("Razão Social / Nome do Fornecedor"), l1);
        auto* l2 = new QHBoxLayout;
        l2->addWidget(lbendereco_fornecedor, 3);
        l2->addWidget(new QLabel(QStringLiteral("Cidade"), grupoFornecedor));
        l2->addWidget(lbcidade_fornecedor, 2);
        l2->addWidget(new QLabel(QStringLiteral("Insc. Est. / RG"), grupoFornecedor));
        l2->addWidget(lbie_rg_fornecedor, 1);
        // The credit percentage closes the city's line, which narrows for it.
        int linha = -1;
        QFormLayout::ItemRole papel;
        formFornecedor->getWidgetPosition(edtperc_aprov_credito_icms, &linha, &papel);
        const QFormLayout::TakeRowResult percentual = formFornecedor->takeRow(linha);
        l2->addWidget(percentual.labelItem->widget());
        l2->addWidget(edtperc_aprov_credito_icms);
        delete percentual.labelItem;
        delete percentual.fieldItem;
        lbcidade_fornecedor->setFixedWidth(313);
        formFornecedor->addRow(QStringLiteral("Endereço, Número, Bairro"), l2);
    }
    // F4: the supplier lookup; F3: the supplier register.
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] {
                          PedidoPesquisa p;
                          p.texto = nomeFornecedor_;
                          p.modo = QStringLiteral("n");
                          p.indiceNome = QStringLiteral("IDXNOME_FORNECEDOR");
                          p.indiceAlternativo = QStringLiteral("IDXFANTASIA_FORNECEDOR");
                          CnpjCpfSelecionado.clear();
                          const RespostaPesquisa r = Pesquisar(p, [this] {
                              AbrirFormulario(QStringLiteral("Tfrmcons_fornecedor"), this, true);
                          });
                          TituloTelaAtiva = windowTitle();
                          IndicePesquisaNome.clear();
                          if (r.escolheu() && r.codigo > 0)
                              EscolherFornecedor(r.codigo, CnpjCpfSelecionado);
                      },
                      false, edtcnpj_cpf_fornecedor});
    keys().addAction({Qt::Key_F3, Qt::NoModifier, [this] {
                          FornecedorAtual = 0;
                          const int tela = TelaAtual;
                          AbrirFormulario(QStringLiteral("Tfrmcad_fornecedor"), this, true);
                          TituloTelaAtiva = windowTitle();
                          TelaAtual = tela;
                      },
                      false, edtcnpj_cpf_fornecedor});
    // A CNPJ/CPF typed: checked, masked and looked up among active suppliers.
    query1->setTextSetter(QStringLiteral("CNPJ_CPF_FORNECEDOR"), [this](db::Field, const QString& t) -> QVariant {
        // Leaving the document ("Limpar", "Sair"): no refusal holds the user.
        const QWidget* foco = QApplication::focusWidget();
        const QString formatado = CnpjCpfFornecedorDigitado(t, foco == btnlimpar || foco == btnSair);
        db::Query f(*trquery1, QStringLiteral("SELECT CADASTRO, REGIME_TRIBUTACAO FROM FORNECEDOR WHERE EMPRESA = :E "
                                              "AND CNPJ_CPF = :C AND COALESCE(INATIVO, '1') = '1'"));
        f.setInt(QStringLiteral("E"), EmpresaAtual);
        f.setString(QStringLiteral("C"), formatado);
        f.open();
        if (formatado.isEmpty() || f.isEmpty()) {
            limparFornecedor();
            return QVariant();
        }
        const int codigo = f.field(0).asInt();
        if (VerificarDocumentoLancado(codigo, inteiro("NOTA"), texto("SERIE")))
            throw ui::SilentAbort();
        query1->field(QStringLiteral("FORNECEDOR")).setInt(codigo);
        contaDoFornecedor();
        creditoIcmsDoFornecedor(f.field(1).asString().trimmed());
        mostrarFornecedor();
        return formatado;
    });

    // Values.
    auto* grupoValores = new QGroupBox(QStringLiteral(" Cálculo do Imposto "), pagina);
    auto* formValores = new QFormLayout(grupoValores);
    formValores->setContentsMargins(6, 2, 6, 2);
    formValores->setVerticalSpacing(2);
    raiz->addWidget(grupoValores);
    adicionarEm(formValores);
    const auto valor = [this](const char* rotulo, const char* coluna, const char* nome) {
        auto* e = adicionarTexto(QString::fromUtf8(rotulo), QString::fromLatin1(coluna), ui::CharCase::Normal);
        e->setObjectName(QLatin1String(nome));
        e->setDisplayFormat(QStringLiteral(",0.00"));
        e->setEditFormat(QStringLiteral("0.00"));
        e->setMaximumWidth(110);
        return e;
    };
    edtbase_icms = valor("Base ICMS", "BASE_ICMS", "edtbase_icms");
    edtvalor_icms = valor("Valor ICMS", "VALOR_ICMS", "edtvalor_icms");
    edtbase_substituicao = valor("Base Subst.", "BASE_SUBSTITUICAO", "edtbase_substituicao");
    edtvalor_substituicao = valor("Valor Subst.", "VALOR_SUBSTITUICAO", "edtvalor_substituicao");
    edtvalor_ipi = valor("Valor IPI", "VALOR_IPI", "edtvalor_ipi");
    edttotal_produto = valor("Total Produtos", "TOTAL_PRODUTO", "edttotal_produto");
    edtvalor_frete = valor("Valor Frete", "VALOR_FRETE", "edtvalor_frete");
    edtvalor_conhec_frete = valor("Conhec. Frete", "VALOR_CONHEC_FRETE", "edtvalor_conhec_frete");
    edtvalor_despesa = valor("Despesas", "VALOR_DESPESA", "edtvalor_despesa");
    edtvalor_desconto = valor("Desconto", "VALOR_DESCONTO", "edtvalor_desconto");
    edttotal = valor("Total Nota", "TOTAL", "edttotal");
    for (ui::DataLineEdit* e : {edtvalor_icms, edtbase_substituicao, edtvalor_substituicao, edtvalor_ipi, edttotal_produto})
        juntarNaLinha(edtbase_icms, e);
    for (ui::DataLineEdit* e : {edtvalor_conhec_frete, edtvalor_despesa, edtvalor_desconto, edttotal})
        juntarNaLinha(edtvalor_frete, e);

    // Carrier and the additional data.
    auto* grupoAdicionais = new QGroupBox(QStringLiteral(" Dados Adicionais "), pagina);
    auto* formAdicionais = new QFormLayout(grupoAdicionais);
    formAdicionais->setContentsMargins(6, 2, 6, 2);
    formAdicionais->setVerticalSpacing(2);
    raiz->addWidget(grupoAdicionais);
    adicionarEm(formAdicionais);
    {
        CampoReferencia t;
        t.cadastro = cadastros::transportadora();
        t.coluna = QStringLiteral("TRANSPORTADORA");
        t.rotulo = QStringLiteral("Transportadora");
        edttransportadora = adicionarReferencia(t);
        edttransportadora->setObjectName(QStringLiteral("edttransportadora"));
    }
    {
        CampoReferencia i;
        i.cadastro = cadastros::instrucaoCobranca();
        i.coluna = QStringLiteral("INSTRUCAO_COBRANCA");
        i.rotulo = QStringLiteral("Inst. Cobrança");
        i.zeroValido = true;
        edtinstrucao_cobranca = adicionarReferencia(i);
        edtinstrucao_cobranca->setObjectName(QStringLiteral("edtinstrucao_cobranca"));
    }
    juntarNaLinha(edttransportadora, edtinstrucao_cobranca);
    {
        CampoReferencia c;
        c.cadastro = cadastros::centroCusto();
        c.coluna = QStringLiteral("CENTRO_CUSTO");
        c.rotulo = QStringLiteral("Centro Custo");
        c.textoPesquisaDescricao = false;
        c.antesPesquisar = [this] { return documentoAberto(); };
        // The centre's expense account goes in front of an account typed later.
        c.aposLer = [this](const QVariant& codigo) {
            PrefixoPlanoContasCentroCusto.clear();
            if (codigo.isNull())
                return;
            db::Query q(*trquery1, QStringLiteral("SELECT CODIGO_PLANO_CONTA_DESPESA FROM CENTRO_CUSTO WHERE EMPRESA = "
                                                  ":E AND CADASTRO = :C"));
            q.setInt(QStringLiteral("E"), EmpresaAtual);
            q.setInt(QStringLiteral("C"), codigo.toInt());
            q.open();
            if (!q.isEmpty() && !q.field(0).isNull())
                PrefixoPlanoContasCentroCusto = q.field(0).asString().trimmed();
        };
        edtcentro_custo = adicionarReferencia(c);
        edtcentro_custo->setObjectName(QStringLiteral("edtcentro_custo"));
    }
    {
        CampoReferencia conta = ReferenciaPlanoContas(QStringLiteral("PLANO_CONTAS"), QStringLiteral("Plano Contas"));
        conta.filtro.tipo = QStringLiteral("Despesa");
        // Only an analytic account is taken, typed or chosen.
        conta.aoSair = conta.aoEscolher = [this](const QVariant& codigo) {
            if (codigo.isNull() || codigo.toString().trimmed().isEmpty())
                return;
            const QString recusa = MensagemPlanoContasNaoAnalitico(*trquery1, codigo.toString());
            if (recusa.isEmpty())
                return;
            MensagemAtencao(recusa);
            definir("PLANO_CONTAS", QVariant());
            dsquery->reload();
            mostrarDescricoesReferencias({QStringLiteral("PLANO_CONTAS")});
        };
        edtplano_contas = adicionarPlanoContas(conta);
        edtplano_contas->setObjectName(QStringLiteral("edtplano_contas"));
        // After a cost centre with an expense account, the digits typed follow the centre's.
        query1->setTextSetter(QStringLiteral("PLANO_CONTAS"), [this](db::Field, const QString& t) -> QVariant {
            if (ExtrairDigitos(t).isEmpty())
                return QVariant();
            if (PrefixoPlanoContasCentroCusto.isEmpty())
                return t;
            return detalhes_entrada::FormatarPlanoContas(ExtrairDigitos(PrefixoPlanoContasCentroCusto) + ExtrairDigitos(t));
        });
    }
    juntarNaLinha(edtcentro_custo, edtplano_contas);
    {
        CampoReferencia s;
        s.cadastro = cadastros::situacaoTitulo();
        s.coluna = QStringLiteral("SITUACAO_TITULO");
        s.rotulo = QStringLiteral("Situação Título");
        s.zeroValido = true;
        s.antesPesquisar = [this] { return documentoAberto(); };
        edtsituacao_titulo = adicionarReferencia(s);
        edtsituacao_titulo->setObjectName(QStringLiteral("edtsituacao_titulo"));
    }
    meobservacao = adicionarMemo(QStringLiteral("Observações"), QStringLiteral("OBSERVACAO"));
    meobservacao->setObjectName(QStringLiteral("meobservacao"));
    meobservacao->setMaximumHeight(40);
    juntarNaLinha(edtsituacao_titulo, meobservacao);
    const bool centro = ParsisEmpresaAtual().ativo(parsis::Coluna::USA_CENTRO_CUSTO_FINANCEIRO);
    edtcentro_custo->setVisible(centro);
    if (QLabel* r = RotuloDoCampo(edtcentro_custo))
        r->setVisible(centro);
    raiz->addStretch(1);
}

void Tfrmmov_controle_interno_entrada::montarVencimentos(QWidget* pagina)
{
    auto* layout = new QVBoxLayout(pagina);
    dbvencimentos = new GradeDetalhe(*trquery1, pagina);
    dbvencimentos->setObjectName(QStringLiteral("dbvencimentos"));
    layout->addWidget(dbvencimentos);
    dbvencimentos->perguntaExclusao = QStringLiteral("Confirma a Exclusão Permanente da Parcela ?");
    auto& d = dbvencimentos->dados;
    // Stored as timestamps, shown and typed as dates.
    d.setSelectSql(QStringLiteral("SELECT EMPRESA, NUMERO, SEQ, CAST(EMISSAO AS DATE) EMISSAO, CAST(VENCIMENTO AS DATE) "
                                  "VENCIMENTO, DIAS, VALOR, DOCUMENTO FROM IT_CONTROLE_INTERNO_ENTRADA_VEN WHERE "
                                  "EMPRESA = :EMPRESA AND NUMERO = :NUMERO ORDER BY SEQ"));
    d.setRefreshSql(QStringLiteral("SELECT EMPRESA, NUMERO, SEQ, CAST(EMISSAO AS DATE) EMISSAO, CAST(VENCIMENTO AS "
                                   "DATE) VENCIMENTO, DIAS, VALOR, DOCUMENTO FROM IT_CONTROLE_INTERNO_ENTRADA_VEN "
                                   "WHERE EMPRESA = :OLD_EMPRESA AND NUMERO = :OLD_NUMERO AND SEQ = :OLD_SEQ"));
    d.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("NUMERO")).setInt(inteiro("NUMERO"));
        const db::Field recebimento = query1->field(QStringLiteral("RECEBIMENTO"));
        const db::Field emissao = query1->field(QStringLiteral("EMISSAO"));
        const QDate e = cabecalho_entrada_ci::EmissaoNovaParcela(
            emissao.asDate(), recebimento.asDate(),
            ParsisEmpresaAtual().ativo(parsis::Coluna::USA_RECEBIMENTO_TITULO_PAGAR));
        if (e.isValid())
            r.field(QStringLiteral("EMISSAO")).setDate(e);
        r.field(QStringLiteral("DOCUMENTO")).setString(QStringLiteral("CE"));
    };
    // Each instalment stored and removed by the document's rules (refused
    // while the document has titles), in a step of its own.
    d.gravarLinha = [this](bool, const DadosGradeDetalhe::ValorLinha& valor,
                           const DadosGradeDetalhe::DefinirValorLinha& definirLinha) {
        cabecalho_entrada_ci::ParcelaDigitada p;
        p.seq = valor(QStringLiteral("SEQ")).toInt();
        p.emissao = valor(QStringLiteral("EMISSAO")).toDate();
        p.vencimento = valor(QStringLiteral("VENCIMENTO")).toDate();
        p.valor = valor(QStringLiteral("VALOR")).toDouble();
        p.documento = valor(QStringLiteral("DOCUMENTO")).toString();
        db::Transaction tr(trquery1->database(), db::readCommittedNoWait());
        try {
            const int seq = cabecalho_entrada_ci::GravarParcelaEntrada(
                tr, inteiro("NUMERO"), p,
                [this](db::Transaction& t) { dbvencimentos->dados.conferirLinhaLida(t); });
            definirLinha(QStringLiteral("SEQ"), seq);
            definirLinha(QStringLiteral("DIAS"), static_cast<int>(p.emissao.daysTo(p.vencimento)));
        } catch (const cabecalho_entrada_ci::ErroCabecalhoEntrada& e) {
            MensagemAtencao(e.mensagem());
            throw ui::SilentAbort();
        } catch (const ErroRegistroEmUso& e) {
            // Another station is closing the document: nothing was written.
            MensagemAtencao(e.mensagem());
            throw ui::SilentAbort();
        }
    };
    d.removerLinha = [this](const DadosGradeDetalhe::ValorLinha& valor) {
        db::Transaction tr(trquery1->database(), db::readCommittedNoWait());
        try {
            cabecalho_entrada_ci::ExcluirParcelaEntrada(
                tr, inteiro("NUMERO"), valor(QStringLiteral("SEQ")).toInt(),
                [this](db::Transaction& t) { dbvencimentos->dados.conferirLinhaLida(t); });
        } catch (const cabecalho_entrada_ci::ErroCabecalhoEntrada& e) {
            MensagemAtencao(e.mensagem());
            throw ui::SilentAbort();
        } catch (const ErroRegistroEmUso& e) {
            // Another station is closing the document: nothing was written.
            MensagemAtencao(e.mensagem());
            throw ui::SilentAbort();
        }
    };
    const auto vencidoSemSenha = [this](const QDate& vencimento) {
        return vencimento.isValid() && vencimento < Hoje && !SenhaPrevencaoInformada && PossuiItemPedidoCompra();
    };
    const QString vencimentoPassado = QStringLiteral("A Data de Vencimento não pode ser Menor do que a Data Atual.");
    RegrasDiasVencimentoEntrada(d, [this, vencidoSemSenha, vencimentoPassado](const QDate& vencimento) {
        return vencidoSemSenha(vencimento) && !PedirSenha(vencimentoPassado);
    });
    d.setTextSetter(QStringLiteral("DOCUMENTO"), [](db::Field, const QString& t) -> QVariant {
        return t.trimmed().isEmpty() ? QVariant() : QVariant(t.trimmed().toUpper());
    });
    d.beforePost = [this, vencidoSemSenha, vencimentoPassado](db::RecordSet& r) {
        const auto data = [&r](const char* c) {
            const db::Field f = r.field(QString::fromLatin1(c));
            return f.asDate();
        };
        cabecalho_entrada_ci::ParcelaDigitada p;
        p.emissao = data("EMISSAO");
        p.vencimento = data("VENCIMENTO");
        p.valor = r.field(QStringLiteral("VALOR")).asDouble();
        const QString falta = cabecalho_entrada_ci::ConferirParcela(p);
        if (!falta.isEmpty()) {
            MensagemAtencao(falta);
            throw ui::SilentAbort();
        }
        if (vencidoSemSenha(p.vencimento) && !PedirSenha(vencimentoPassado)) {
            // Refused: the row goes back to what is stored (a new one goes).
            QTimer::singleShot(0, dbvencimentos, [this] { dbvencimentos->cancelar(); });
            throw ui::SilentAbort();
        }
        const db::Field recebimento = query1->field(QStringLiteral("RECEBIMENTO"));
        if (!recebimento.isNull() && p.vencimento == recebimento.asDate()
            && ParsisEmpresaAtual().texto(parsis::Coluna::PERMITE_USAR_EMISSAO_IGUAL_VENC) == QLatin1String("1")) {
            // Asked on every store of such a row.
            MensagemAtencao(QStringLiteral("A Data de Vencimento da Nota não pode ser Igual a Data de Entrada da Nota.")
                            + SenhaAdministradorEntrada);
            if (!(solicitarSenha ? solicitarSenha() : SolicitarSenhaPrevencao()))
                throw ui::SilentAbort();
        }
    };
    dbvencimentos->aoEntrar = [this] {
        gravandoPelaGrade_ = true;
        const bool ok = GravarAntesDaGrade(*this);
        gravandoPelaGrade_ = false;
        return ok;
    };
    dbvencimentos->linhaIntocada = [](const db::RecordSet& r) {
        return r.state() == db::DatasetState::Insert && r.field(QStringLiteral("DIAS")).isNull()
               && r.field(QStringLiteral("VENCIMENTO")).isNull() && r.field(QStringLiteral("VALOR")).isNull();
    };
    using ui::ColumnSpec;
    ColumnSpec seq{QStringLiteral("SEQ"), QStringLiteral("Parc."), 50};
    seq.readOnly = true;
    ColumnSpec emissao{QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 90};
    emissao.readOnly = true;
    ColumnSpec dias{QStringLiteral("DIAS"), QStringLiteral("Dias"), 60};
    ColumnSpec vencimento{QStringLiteral("VENCIMENTO"), QStringLiteral("Vencto"), 90};
    vencimento.mask = QStringLiteral("!99/99/0000;1;_");
    ColumnSpec valor{QStringLiteral("VALOR"), QStringLiteral("Valor"), 110, {}, QStringLiteral(",0.00"),
                     QStringLiteral("0.00")};
    ColumnSpec documento{QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"), 80};
    documento.charCase = ui::CharCase::Upper;
    dbvencimentos->definirColunas({seq, emissao, dias, vencimento, valor, documento});
    dbvencimentos->colunasPuladas = {QStringLiteral("SEQ"), QStringLiteral("EMISSAO")};
    dbvencimentos->pularAoEntrar = true;
    dbvencimentos->colunaDecimal(QStringLiteral("VALOR"));
    dbvencimentos->setColumnHidden(5, !ParsisEmpresaAtual().ativo(parsis::Coluna::INFORMA_DOCUMEN_ENTRADA_VENCTO));
    // Enter in "Vencto" with no due date: on to the items.
    dbvencimentos->colunaSaida = QStringLiteral("VENCIMENTO");
    dbvencimentos->saiNoEnter = [this] {
        const db::Field v = dbvencimentos->dados.field(QStringLiteral("VENCIMENTO"));
        return dbvencimentos->dados.isActive() && v.isNull();
    };
    dbvencimentos->sair = [this] {
        dbvencimentos->cancelar();
        pgcnota_fiscal->setCurrentWidget(tsitens);
        editorItens->btnnovo_itemClick();
    };
}

void Tfrmmov_controle_interno_entrada::montarItens(QWidget* pagina)
{
    auto* layout = new QVBoxLayout(pagina);
    layout->setContentsMargins(4, 4, 4, 4);
    dbitens = new QTableView(pagina);
    dbitens->setObjectName(QStringLiteral("dbitens"));
    dbitens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbitens->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbitens->setSelectionMode(QAbstractItemView::SingleSelection);
    dbitens->verticalHeader()->hide();
    layout->addWidget(dbitens, 1);
    qritens_ = std::make_unique<db::Query>(
        *trquery1, QStringLiteral("SELECT SEQ, MATERIA_PRIMA, DESCRICAO, UNIDADE, QUANTIDADE_COMPRA, VALOR, TOTAL, "
                                  "NUMERO_PEDIDO, CASE WHEN ITEM_CONFERIDO = '2' THEN 'Conferido' ELSE 'Pendente' END "
                                  "STATUS FROM IT_CONTROLE_INTERNO_ENTRADA WHERE EMPRESA = :EMPRESA AND NUMERO = "
                                  ":NUMERO ORDER BY SEQ"));
    auto* modelo = new ui::DataTableModel(*qritens_, dbitens);
    QList<ui::ColumnSpec> specs;
    const QList<std::tuple<const char*, const char*, int, const char*>> colunas = {
        {"SEQ", "Seq.", 45, ""},         {"MATERIA_PRIMA", "Código", 70, ""},
        {"DESCRICAO", "Descrição do Material", 380, ""},
        {"UNIDADE", "UN", 45, ""},       {"QUANTIDADE_COMPRA", "Quantidade", 100, ",0.0000"},
        {"VALOR", "Valor", 100, ",0.0000"}, {"TOTAL", "Total", 110, ",0.00"},
        {"NUMERO_PEDIDO", "Nº Pedido", 80, ""}, {"STATUS", " ", 80, ""}};
    for (const auto& [campo, titulo, largura, formato] : colunas) {
        ui::ColumnSpec c;
        c.field = QString::fromLatin1(campo);
        c.caption = QString::fromUtf8(titulo);
        c.width = largura;
        c.displayFormat = QString::fromLatin1(formato);
        specs << c;
    }
    modelo->setColumns(specs);
    dbitens->setModel(modelo);
    for (int i = 0; i < specs.size(); ++i)
        dbitens->setColumnWidth(i, specs[i].width);
    // The checking state as an image: a tick once the item is checked.
    dbitens->setItemDelegateForColumn(int(specs.size()) - 1, new ImagemConferenciaItem(dbitens));
    dbitens->setColumnWidth(int(specs.size()) - 1, 26);
    dbitens->setMaximumHeight(170);
    keys().addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, dbitens});
    lbtotal_produto_lancado = new QLabel(pagina);
    lbtotal_produto_lancado->setObjectName(QStringLiteral("lbtotal_produto_lancado"));
    lbtotal_produto_lancado->setAlignment(Qt::AlignRight);
    layout->addWidget(lbtotal_produto_lancado);
    editorItens = new EditorItensControleEntrada(
        trquery1->database(),
        {[this] { return ModoCadastro == 0 ? inteiro("NUMERO") : 0; },
         [this](int seq) {
             // The header's running totals changed with the line: shown
             // again, with what was typed in the header kept.
             relerMantendoDigitado();
             pgcnota_fiscal->setCurrentWidget(tsitens);
             for (int r = 0; r < dbitens->model()->rowCount(); ++r)
                 if (dbitens->model()->index(r, 0).data().toInt() == seq) {
                     const QSignalBlocker b(dbitens->selectionModel());
                     dbitens->selectRow(r);
                 }
         },
         [this] { limpar(); }, [this] { focar(edtnumero); },
         [this](int seq) {
             for (int r = 0; r + 1 < dbitens->model()->rowCount(); ++r)
                 if (dbitens->model()->index(r, 0).data().toInt() == seq) {
                     const QSignalBlocker b(dbitens->selectionModel());
                     dbitens->selectRow(r + 1);
                     return dbitens->model()->index(r + 1, 0).data().toInt();
                 }
             return 0;
         },
         [this] { btnfechar->setFocus(); }, [this] { return SenhaPrevencaoInformada; },
         [this](const QString& motivo) { return PedirSenha(motivo); }, [this] { return documentoAberto(); }},
        pagina);
    layout->addWidget(editorItens);
    connect(dbitens->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid())
                    editorItens->carregar(dbitens->model()->index(atual.row(), 0).data().toInt());
            });
}

void Tfrmmov_controle_interno_entrada::reabrirDetalhes()
{
    qritens_->close();
    qritens_->setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    qritens_->setInt(QStringLiteral("NUMERO"), ModoCadastro == 0 ? inteiro("NUMERO") : 0);
    qritens_->open();
    if (auto* m = qobject_cast<ui::DataTableModel*>(dbitens->model()))
        m->setColumns(m->columns());
    dbvencimentos->reabrir([this](db::Query& q) {
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("NUMERO"), ModoCadastro == 0 ? inteiro("NUMERO") : 0);
    });
    if (dbitens->model()->rowCount() > 0) {
        const QSignalBlocker b(dbitens->selectionModel());
        dbitens->selectRow(0);
        editorItens->carregar(dbitens->model()->index(0, 0).data().toInt());
    } else {
        editorItens->carregar(0);
    }
}

// ---- the supplier ---------------------------------------------------------------------

void Tfrmmov_controle_interno_entrada::limparFornecedor()
{
    for (const char* c : {"FORNECEDOR", "CNPJ_CPF_FORNECEDOR", "PLANO_CONTAS"})
        query1->field(QString::fromLatin1(c)).setNull();
    mostrarDescricoesReferencias({QStringLiteral("PLANO_CONTAS")});
    mostrarFornecedor();
}

// The supplier's account replaces the header's.
void Tfrmmov_controle_interno_entrada::contaDoFornecedor()
{
    db::Query f(*trquery1, QStringLiteral("SELECT PLANO_CONTAS FROM FORNECEDOR WHERE EMPRESA = :E AND CADASTRO = :C"));
    f.setInt(QStringLiteral("E"), EmpresaAtual);
    f.setInt(QStringLiteral("C"), inteiro("FORNECEDOR"));
    f.open();
    definir("PLANO_CONTAS", f.isEmpty() || f.field(0).isNull() ? QVariant() : QVariant(f.field(0).asString().trimmed()));
    mostrarDescricoesReferencias({QStringLiteral("PLANO_CONTAS")});
}

void Tfrmmov_controle_interno_entrada::mostrarFornecedor()
{
    nomeFornecedor_.clear();
    estadoFornecedor_.clear();
    for (QLabel* l : {lbnome_fornecedor, lbcontato_fornecedor, lbfone_fornecedor, lbendereco_fornecedor,
                      lbcidade_fornecedor, lbie_rg_fornecedor})
        l->clear();
    const int codigo = inteiro("FORNECEDOR");
    if (codigo <= 0)
        return;
    db::Query f(*trquery1, QStringLiteral("SELECT F.NOME, F.CONTATO_VENDA, F.FONE, F.ENDERECO, F.NUMERO_ENDERECO, "
                                          "F.BAIRRO, F.IE_RG, C.NOME NOME_CIDADE, C.ESTADO FROM FORNECEDOR F LEFT JOIN "
                                          "CIDADE C ON C.CADASTRO = F.CIDADE WHERE F.EMPRESA = :E AND F.CADASTRO = :C"));
    f.setInt(QStringLiteral("E"), EmpresaAtual);
    f.setInt(QStringLiteral("C"), codigo);
    f.open();
    if (f.isEmpty())
        return;
    const auto t = [&f](const char* c) {
        const db::Field x = f.field(QString::fromLatin1(c));
        return x.asString().trimmed();
    };
    nomeFornecedor_ = t("NOME");
    estadoFornecedor_ = t("ESTADO");
    lbnome_fornecedor->setText(nomeFornecedor_);
    lbcontato_fornecedor->setText(t("CONTATO_VENDA"));
    lbfone_fornecedor->setText(t("FONE"));
    lbendereco_fornecedor->setText(QStringList{t("ENDERECO"), t("NUMERO_ENDERECO"), t("BAIRRO")}.join(QStringLiteral(", ")));
    lbcidade_fornecedor->setText(t("NOME_CIDADE").isEmpty() ? QString() : t("NOME_CIDADE") + " - " + estadoFornecedor_);
    lbie_rg_fornecedor->setText(t("IE_RG"));
}

void Tfrmmov_controle_interno_entrada::EscolherFornecedor(int codigo, const QString& cnpjCpf)
{
    if (cnpjCpf.trimmed().isEmpty()) {
        MensagemAtencao(QStringLiteral("O Fornecedor não Possue CNPJ ou CPF Cadastrado, ou está Inativo. Verifique..."));
        return;
    }
    db::Query f(*trquery1, QStringLiteral("SELECT REGIME_TRIBUTACAO FROM FORNECEDOR WHERE EMPRESA = :E AND CNPJ_CPF = "
                                          ":C AND COALESCE(INATIVO, '1') = '1'"));
    f.setInt(QStringLiteral("E"), EmpresaAtual);
    f.setString(QStringLiteral("C"), cnpjCpf.trimmed());
    f.open();
    if (!query1->isEditing())
        query1->edit();
    if (f.isEmpty()) {
        limparFornecedor();
        dsquery->reload();
        return;
    }
    const QString regime = f.field(0).asString().trimmed();
    if (VerificarDocumentoLancado(codigo, inteiro("NOTA"), texto("SERIE")))
        return;
    definir("FORNECEDOR", codigo);
    definir("CNPJ_CPF_FORNECEDOR", cnpjCpf.trimmed());
    contaDoFornecedor();
    creditoIcmsDoFornecedor(regime);
    mostrarFornecedor();
    dsquery->reload();
}

void Tfrmmov_controle_interno_entrada::creditoIcmsDoFornecedor(const QString& regime)
{
    // The credit percentage only for a "Simples Federal" supplier of a company outside the Simples Nacional.
    const bool credito = !VerificarSimplesNacional() && regime == QLatin1String("Simples Federal");
    if (!credito)
        definir("PERC_APROV_CREDITO_ICMS", 0.0);
    ExibirPercentualCreditoIcms(credito ? QStringLiteral("Exibe") : QStringLiteral("Esconde"));
}

void Tfrmmov_controle_interno_entrada::ExibirPercentualCreditoIcms(const QString& exibe)
{
    const bool mostra = exibe == QLatin1String("Exibe");
    edtperc_aprov_credito_icms->setVisible(mostra);
    if (QLabel* r = RotuloDoCampo(edtperc_aprov_credito_icms))
        r->setVisible(mostra);
    // The city gives the percentage its room.
    lbcidade_fornecedor->setFixedWidth(mostra ? 221 : 313);
}

bool Tfrmmov_controle_interno_entrada::documentoAberto() const
{
    return btnfechar && btnfechar->isEnabled();
}

bool Tfrmmov_controle_interno_entrada::VerificarDocumentoLancado(int fornecedor, int nota, const QString& serie)
{
    const int atual = ModoCadastro == 0 ? inteiro("NUMERO") : 0;
    const int outro = cabecalho_entrada_ci::VerificarDocumentoLancado(*trquery1, fornecedor, nota, serie, atual);
    if (outro <= 0)
        return false;
    // The stored document replaces what was typed.
    QTimer::singleShot(0, this, [this, outro, nota, serie, fornecedor] {
        carregar(outro);
        db::Query f(*trquery1, QStringLiteral("SELECT NOME FROM FORNECEDOR WHERE EMPRESA = :E AND CADASTRO = :C"));
        f.setInt(QStringLiteral("E"), EmpresaAtual);
        f.setInt(QStringLiteral("C"), fornecedor);
        f.open();
        MensagemAtencao(cabecalho_entrada_ci::MensagemDocumentoLancado(
            nota, serie, f.isEmpty() ? QString() : f.field(0).asString().trimmed()));
    });
    return true;
}

bool Tfrmmov_controle_interno_entrada::PossuiItemPedidoCompra()
{
    db::Query q(*trquery1, QStringLiteral("SELECT FIRST 1 1 FROM IT_CONTROLE_INTERNO_ENTRADA WHERE EMPRESA = :E AND "
                                          "NUMERO = :N AND NUMERO_PEDIDO > 0 AND SEQ_PEDIDO > 0"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("N"), inteiro("NUMERO"));
    q.open();
    return !q.isEmpty();
}

bool Tfrmmov_controle_interno_entrada::PedirSenha(const QString& motivo)
{
    MensagemAtencao(motivo.contains(QStringLiteral("Senha de Administrador")) ? motivo : motivo + SenhaAdministradorEntrada);
    const bool aceita = solicitarSenha ? solicitarSenha() : SolicitarSenhaPrevencao();
    if (aceita)
        SenhaPrevencaoInformada = true;
    return aceita;
}

// ---- the frame's hooks -----------------------------------------------------------------

void Tfrmmov_controle_interno_entrada::valoresPadrao(db::RecordSet& r)
{
    r.field(QStringLiteral("STATUS")).setString(QStringLiteral("Pendente"));
    r.field(QStringLiteral("TOTAL_PRODUTO_LANCADO")).setDouble(0);
    r.field(QStringLiteral("RECEBIMENTO")).setDate(Hoje);
    r.field(QStringLiteral("USUARIO_SISTEMA")).setInt(UsuarioAtual);
}

QString Tfrmmov_controle_interno_entrada::documentoDigitado() const
{
    return QStringLiteral("%1/%2/%3").arg(texto("FORNECEDOR"), texto("NOTA"), texto("SERIE"));
}

void Tfrmmov_controle_interno_entrada::registroCarregado()
{
    documentoCarregado_ = query1->state() == db::DatasetState::Insert ? QString() : documentoDigitado();
    const int documento = inteiro("NUMERO");
    if (documento != std::exchange(numeroCarregado_, documento))
        SenhaPrevencaoInformada = false;
    edtstatus->setText(texto("STATUS"));
    // A closed document is only shown: "Fechar" and the lookups that change
    // its header wait for "Reabrir".
    btnfechar->setEnabled(ModoCadastro != 0 || texto("STATUS") != LancadaTelaEntrada);
    // The user who saved the document, not the one looking at it.
    QString usuario = NomeUsuario;
    if (ModoCadastro == 0 && inteiro("USUARIO_SISTEMA") > 0)
        usuario = NomeUsuarioDaEmpresa(*trquery1, EmpresaAtual, inteiro("USUARIO_SISTEMA"));
    lbusuario->setText(QStringLiteral("Usuário: ") + usuario);
    lbtotal_produto_lancado->setText(QStringLiteral("Total dos Produtos ==>  ")
                                     + os::formatNumber(numero("TOTAL_PRODUTO_LANCADO"), 2));
    ExibirPercentualCreditoIcms(numero("PERC_APROV_CREDITO_ICMS") > 0 ? QStringLiteral("Exibe") : QString());
    mostrarFornecedor();
    const bool sped = ParsisEmpresaAtual().ativo(parsis::Coluna::GERA_SPED_FISCAL);
    for (QWidget* w : {static_cast<QWidget*>(editorItens->cbmovimenta_estoque),
                       static_cast<QWidget*>(editorItens->cbapuracao_ipi),
                       static_cast<QWidget*>(editorItens->edtplano_contas_item),
                       static_cast<QWidget*>(editorItens->edtdescricao_plano_contas_item)}) {
        w->setVisible(sped);
        if (QLabel* r = RotuloDoCampo(w))
            r->setVisible(sped);
    }
    reabrirDetalhes();
}

bool Tfrmmov_controle_interno_entrada::verificarCampos()
{
    dsquery->storeAll();
    const auto parar = [this](const QString& m, QWidget* campo) {
        MensagemAtencao(m);
        irPara(tsnota_fiscal, campo);
        return false;
    };
    // The stored document decides: a closed one cannot change, and while
    // titles exist their key stays.
    if (ModoCadastro == 0) {
        db::Query s(*trquery1, QStringLiteral("SELECT STATUS, FORNECEDOR, NOTA, SERIE FROM CONTROLE_INTERNO_ENTRADA "
                                              "WHERE EMPRESA = :E AND NUMERO = :N"));
        s.setInt(QStringLiteral("E"), EmpresaAtual);
        s.setInt(QStringLiteral("N"), inteiro("NUMERO"));
        s.open();
        if (!s.isEmpty()) {
            const QString status = s.field(0).asString().trimmed();
            const auto igual = [&s, this](int i, const char* c) {
                const QString guardado = s.field(i).asString().trimmed();
                return guardado == texto(c);
            };
            const bool chaveMudou = !igual(1, "FORNECEDOR") || !igual(2, "NOTA") || !igual(3, "SERIE");
            if (status == LancadaTelaEntrada || (status == QLatin1String("Aberto") && chaveMudou)) {
                MensagemAtencao(QStringLiteral("Nota Fiscal %1. Impossível alterar a referida Nota Fiscal...").arg(status));
                desfazerAlteracoes();
                focar(edtnumero);
                return false;
            }
        }
    }
    cabecalho_entrada_ci::DadosCabecalhoEntrada d;
    d.status = texto("STATUS");
    d.nota = texto("NOTA");
    d.serie = texto("SERIE");
    d.emissao = edtemissao->text();
    d.recebimento = edtrecebimento->text();
    d.fornecedor = inteiro("FORNECEDOR");
    d.totalProduto = numero("TOTAL_PRODUTO");
    d.total = numero("TOTAL");
    d.planoContas = texto("PLANO_CONTAS");
    d.centroCusto = inteiro("CENTRO_CUSTO");
    d.instrucaoCobranca = query1->field(QStringLiteral("INSTRUCAO_COBRANCA")).isNull() ? -1 : inteiro("INSTRUCAO_COBRANCA");
    const Parsis& p = ParsisEmpresaAtual();
    d.usaCentroCusto = p.ativo(parsis::Coluna::USA_CENTRO_CUSTO_FINANCEIRO);
    d.geraSpedFiscal = p.ativo(parsis::Coluna::GERA_SPED_FISCAL);
    if (!d.planoContas.isEmpty()) {
        db::Query c(*trquery1, QStringLiteral("SELECT DESCRICAO, TIPO FROM PLANO_CONTAS WHERE EMPRESA = :E AND CADASTRO = :C"));
        c.setInt(QStringLiteral("E"), EmpresaAtual);
        c.setString(QStringLiteral("C"), d.planoContas);
        c.open();
        d.planoContasExiste = !c.isEmpty();
        if (d.planoContasExiste) {
            d.descricaoPlanoContas = c.field(0).asString().trimmed();
            d.tipoPlanoContas = c.field(1).asString().trimmed();
        }
    }
    if (d.geraSpedFiscal && d.fornecedor > 0) {
        db::Query f(*trquery1, QStringLiteral("SELECT F.NOME, F.CNPJ_CPF, F.IE_RG, C.ESTADO, F.ENDERECO, F.NUMERO_ENDERECO, "
                                              "F.BAIRRO FROM FORNECEDOR F LEFT JOIN CIDADE C ON C.CADASTRO = F.CIDADE "
                                              "WHERE F.EMPRESA = :E AND F.CNPJ_CPF = :C AND COALESCE(F.INATIVO, '1') = '1'"));
        f.setInt(QStringLiteral("E"), EmpresaAtual);
        f.setString(QStringLiteral("C"), texto("CNPJ_CPF_FORNECEDOR"));
        f.open();
        if (!f.isEmpty()) {
            const auto t = [&f](int i) { return f.field(i).asString().trimmed(); };
            d.recusaFornecedorSped = cabecalho_entrada_ci::ConferirFornecedorSped(t(0), t(1), t(2), t(3), t(4), t(5), t(6));
        }
    }
    const auto recusa = cabecalho_entrada_ci::ConferirCabecalhoEntrada(d);
    if (recusa) {
        using C = cabecalho_entrada_ci::CampoCabecalho;
        QWidget* campo = edtnumero;
        switch (recusa->campo) {
        case C::Nota: campo = edtnota; break;
        case C::Serie: campo = edtserie; break;
        case C::Emissao: campo = edtemissao; break;
        case C::Recebimento: campo = edtrecebimento; break;
        case C::CnpjCpf: campo = edtcnpj_cpf_fornecedor; break;
        case C::TotalProduto: campo = edttotal_produto; break;
        case C::Total: campo = edttotal; break;
        case C::PlanoContas: campo = edtplano_contas->codeEdit(); break;
        case C::CentroCusto: campo = edtcentro_custo->codeEdit(); break;
        case C::InstrucaoCobranca: campo = edtinstrucao_cobranca->codeEdit(); break;
        case C::Numero: campo = edtnumero; break;
        }
        return parar(recusa->mensagem, campo);
    }
    if (inteiro("NUMERO") <= 0)
        return false;
    return true;
}

void Tfrmmov_controle_interno_entrada::antesGravar()
{
    definir("PERCENTUAL_REDUCAO_ICMS", 0.0);
    definir("USUARIO_SISTEMA", UsuarioAtual);
    StatusLog = ModoCadastro == 0 ? QStringLiteral("Alteração") : QStringLiteral("Inclusão");
}

void Tfrmmov_controle_interno_entrada::aposGravar(const QVariant&)
{
    ModoCadastro = 0;
    // The button's own save goes on to the due dates.
    if (!gravandoPelaGrade_ && (origemGravacao() == ui::Trigger::Button || origemGravacao() == ui::Trigger::Key))
        QTimer::singleShot(0, this, [this] {
            pgcnota_fiscal->setCurrentWidget(tsvencimentos);
            dbvencimentos->setFocus();
        });
}

QString Tfrmmov_controle_interno_entrada::referenciaLog(const QVariant& codigo) const
{
    const db::Field r = query1->field(QStringLiteral("RECEBIMENTO"));
    return QStringLiteral("Numero..: %1 Nota..: %2 / %3 Recto..: %4")
        .arg(codigo.toString(), texto("NOTA"), texto("SERIE"),
             r.asDateText());
}

QString Tfrmmov_controle_interno_entrada::observacaoLog() const
{
    return QStringLiteral("%1 ( %2 )").arg(nomeFornecedor_, texto("FORNECEDOR"));
}

void Tfrmmov_controle_interno_entrada::screenShown()
{
    TfrmCadastroBase::screenShown();
    db::Query q(*trquery1, QStringLiteral("SELECT NUMERO FROM CONTROLE_INTERNO_ENTRADA WHERE EMPRESA = :E AND STATUS IN "
                                          "('Pendente', 'Aberto') ORDER BY NUMERO"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.open();
    QList<int> numeros;
    for (q.first(); !q.eof(); q.next())
        numeros << q.field(0).asInt();
    const QString pendentes = MensagemNotasPendentes(numeros);
    if (!pendentes.isEmpty())
        MensagemAtencao(pendentes);
}

void Tfrmmov_controle_interno_entrada::irPara(QWidget* aba, QWidget* campo)
{
    pgcnota_fiscal->setCurrentWidget(aba);
    if (campo)
        FocarNaPagina(campo);
}

// ---- deletion -------------------------------------------------------------------------------

bool Tfrmmov_controle_interno_entrada::podeExcluir()
{
    if (ParsisEmpresaAtual().ativo(parsis::Coluna::NAO_EXCLUIR_NOTA_COMPRA_ADM)) {
        if (!(solicitarSenha ? solicitarSenha() : SolicitarSenhaPrevencao()))
            return false;
        SenhaPrevencaoInformada = true;
    }
    const int numeroDocumento = inteiro("NUMERO");
    db::Transaction tr(trquery1->database(), db::readCommittedNoWait());
    const auto s = fechamento_entrada_ci::SituacaoExclusaoControleEntrada(tr, numeroDocumento);
    tr.commit();
    if (!s.recusa.isEmpty()) {
        MensagemAtencao(s.recusa);
        return false;
    }
    // The administrator's password asked above covers the paid titles too.
    const bool confirmou = SenhaPrevencaoInformada ? Confirmar(s.pergunta)
                                                   : ConfirmarExclusaoDocumento(s.pagamentos > 0, s.pergunta);
    if (!confirmou) {
        limpar();
        return false;
    }
    QList<fechamento_entrada_ci::RegistroLogEntrada> logs;
    db::Transaction exclusao(trquery1->database(), db::readCommittedNoWait());
    if (!GravarAvisandoRecusa([&] {
            logs = fechamento_entrada_ci::ExcluirControleEntrada(
                exclusao, numeroDocumento, itens_entrada_ci::ParametrosControleEntrada::daEmpresaAtual(),
                s.pagamentos);
        }))
        return false;
    // After the commit: the history rows.
    for (const auto& l : logs)
        GravarLogSistema(UsuarioAtual, TelaAtual, l.referencia, l.status, l.observacao);
    if (trquery1->isActive())
        trquery1->commit();
    limpar();
    return false;
}

// ---- closing, reopening, the payment order and the order import ----------------------------------

int Tfrmmov_controle_interno_entrada::gravarCabecalho()
{
    const int mostrado = inteiro("NUMERO");
    if (!GravarAntesDaGrade(*this))
        return 0;
    const int numero = inteiro("NUMERO");
    return numero > 0 ? numero : mostrado;
}

void Tfrmmov_controle_interno_entrada::btnfecharClick()
{
    gravandoPelaGrade_ = true;
    const int numeroDocumento = gravarCabecalho();
    gravandoPelaGrade_ = false;
    if (numeroDocumento <= 0)
        return;
    NumeroDocumento = numeroDocumento;
    db::Transaction tr(trquery1->database(), db::readCommittedNoWait());
    db::Query h(tr, QStringLiteral("SELECT STATUS, NOTA FROM CONTROLE_INTERNO_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N"));
    h.setInt(QStringLiteral("E"), EmpresaAtual);
    h.setInt(QStringLiteral("N"), numeroDocumento);
    h.open();
    if (h.isEmpty()) {
        tr.rollback();
        MensagemAtencao(QStringLiteral("Nota Fiscal de Compra não Informado ou Inexistente. Verifique..."));
        limpar();
        return;
    }
    const QString status = h.field(0).asString().trimmed();
    const int nota = h.field(1).asInt();
    if (status == LancadaTelaEntrada) {
        tr.rollback();
        MensagemAtencao(QStringLiteral("Nota Fiscal %1. Impossível alterar a referida Nota Fiscal...").arg(status));
        focar(edtnumero);
        return;
    }
    if (!Confirmar(QStringLiteral("Desejas Fechar o Lançamento da Nota Fiscal ?"))) {
        tr.rollback();
        return;
    }
    const auto c = fechamento_entrada_ci::ConferirFechamentoEntrada(tr, numeroDocumento);
    tr.commit();
    if (!c.itemNaoConferido.isEmpty()) {
        MensagemAtencao(c.itemNaoConferido);
        irPara(tsitens, editorItens->edtmateria_prima_item);
        return;
    }
    using regras_entrada_ci::CampoFechamento;
    const auto campoDe = [this](CampoFechamento campo) -> std::pair<QWidget*, QWidget*> {
        switch (campo) {
        case CampoFechamento::BaseIcms: return {tsnota_fiscal, edtbase_icms};
        case CampoFechamento::ValorIcms: return {tsnota_fiscal, edtvalor_icms};
        case CampoFechamento::ValorIpi: return {tsnota_fiscal, edtvalor_ipi};
        case CampoFechamento::TotalProduto: return {tsnota_fiscal, edttotal_produto};
        case CampoFechamento::Total: return {tsnota_fiscal, edttotal};
        case CampoFechamento::Frete: return {tsnota_fiscal, edtvalor_frete};
        case CampoFechamento::Vencimentos: return {tsvencimentos, dbvencimentos};
        case CampoFechamento::Itens: return {tsitens, editorItens->edtmateria_prima_item};
        case CampoFechamento::Nota: return {tsnota_fiscal, edtnota};
        }
        return {tsnota_fiscal, nullptr};
    };
    // A refusal stops there; a question answered "Sim" stops to check the values.
    const auto parou = [&](const regras_entrada_ci::RecusaFechamento& r) {
        const bool para = r.pergunta ? Confirmar(r.mensagem) : (MensagemAtencao(r.mensagem), true);
        if (para) {
            const auto [aba, campo] = campoDe(r.campo);
            irPara(aba, campo);
        }
        return para;
    };
    for (const auto& r : c.totais)
        if (parou(r))
            return;
    if (c.freteDiferente) {
        irPara(tsnota_fiscal, edtvalor_frete);
        const bool aceita = [&] {
            MensagemAtencao(QStringLiteral("O Valor do Frete da Nota não Confere com o Valor do Frete do Pedido de "
                                           "Compra.")
                            + SenhaAdministradorEntrada);
            return solicitarSenha ? solicitarSenha() : SolicitarSenhaPrevencao();
        }();
        if (!aceita) {
            MensagemAtencao(QStringLiteral("A Operação será Abortada."));
            return;
        }
        SenhaPrevencaoInformada = true;
    }
    if (c.vencimentoDiferente && !SenhaPrevencaoInformada) {
        pgcnota_fiscal->setCurrentWidget(tsvencimentos);
        if (!PedirSenha(QStringLiteral("Os Vencimentos da Nota não Conferem com os Vencimentos do Pedido de Compra."))) {
            MensagemAtencao(QStringLiteral("A Operação será Abortada."));
            return;
        }
    }
    if (c.vencimentos && parou(*c.vencimentos))
        return;
    // The supplier's number typed again without being seen.
    std::optional<QString> digitado;
    if (redigitarNumero) {
        digitado = redigitarNumero();
    } else {
        digitado = RedigitarNumeroNotaFiscal(edtnota, windowTitle());
    }
    if (!regras_entrada_ci::NumeroRedigitadoConfere(digitado.value_or(QString()), nota)) {
        MensagemAtencao(QStringLiteral("O Número da Nota Fiscal difere do Digitado Anteriormente. Verifique..."));
        irPara(tsnota_fiscal, edtnota);
        return;
    }
    fechamento_entrada_ci::OpcoesFechamento opcoes;
    opcoes.informaDocumento = ParsisEmpresaAtual().ativo(parsis::Coluna::INFORMA_DOCUMEN_ENTRADA_VENCTO);
    opcoes.postagens = itens_entrada_ci::ParametrosControleEntrada::daEmpresaAtual();
    // Closed only as it was checked and answered above.
    opcoes.conferido = c;
    db::Transaction fechamento(trquery1->database(), db::readCommittedNoWait());
    if (!GravarAvisandoRecusa([&] { fechamento_entrada_ci::FecharControleEntrada(fechamento, numeroDocumento, opcoes); }))
        return;
    if (trquery1->isActive())
        trquery1->commitRetaining();
    if (ParsisEmpresaAtual().ativo(parsis::Coluna::UTILIZA_ORDEM_PAGAMENTO)
        && Confirmar(QStringLiteral("Deseja Imprimir a Ordem de Pagamento?")))
        btnimprimirClick();
    limpar();
}

void Tfrmmov_controle_interno_entrada::btnreabrirClick()
{
    const int numeroDocumento = ModoCadastro == 0 ? inteiro("NUMERO") : 0;
    NumeroDocumento = numeroDocumento;
    db::Transaction tr(trquery1->database(), db::readCommittedNoWait());
    db::Query h(tr, QStringLiteral("SELECT STATUS FROM CONTROLE_INTERNO_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N"));
    h.setInt(QStringLiteral("E"), EmpresaAtual);
    h.setInt(QStringLiteral("N"), numeroDocumento);
    h.open();
    if (h.isEmpty()) {
        tr.rollback();
        MensagemAtencao(QStringLiteral("Nota Fiscal de Compra não Informado ou Inexistente. Verifique..."));
        limpar();
        return;
    }
    const QString status = h.field(0).asString().trimmed();
    tr.commit();
    if (status != LancadaTelaEntrada) {
        MensagemAtencao(QStringLiteral("Nota Fiscal com Status \"%1\". Impossível Reabrir a Referida Nota Fiscal.").arg(status));
        return;
    }
    if (!Confirmar(QStringLiteral("Desejas Realmente Reabrir a Nota Fiscal de Compra ?")))
        return;
    db::Transaction reabertura(trquery1->database(), db::readCommittedNoWait());
    if (!GravarAvisandoRecusa([&] { fechamento_entrada_ci::ReabrirControleEntrada(reabertura, numeroDocumento); }))
        return;
    if (trquery1->isActive())
        trquery1->commitRetaining();
    carregar(numeroDocumento);
}

void Tfrmmov_controle_interno_entrada::btnimprimirClick()
{
    if (!Confirmar(QStringLiteral("Desejas Imprimir a Ordem de Pagamento?")))
        return;
    // The order's screen passes its own access check: what this screen
    // writes to the system history afterwards is under its own code again.
    RestaurarTelaAtiva restaurar{windowTitle()};
    AbrirFormulario(QStringLiteral("Tfrmmov_emissao_ordem_pagamento"), this, true);
}

void Tfrmmov_controle_interno_entrada::ImportarPedidosCompraPendentes()
{
    gravandoPelaGrade_ = true;
    const int numeroDocumento = gravarCabecalho();
    gravandoPelaGrade_ = false;
    if (numeroDocumento <= 0)
        return;
    const int fornecedor = inteiro("FORNECEDOR");
    FornecedorAtual = fornecedor;
    CodigoSelecionado = 0;
    std::optional<QList<pedidos_entrada::EscolhaPedido>> escolhas;
    if (escolherPedidos) {
        escolhas = escolherPedidos(fornecedor);
    } else {
        Tfrmcons_nota_fiscal_compra_pedidos_pendentes picker(fornecedor, 0, this);
        if (picker.temItens())
            escolhas = picker.Escolher();
    }
    TituloTelaAtiva = windowTitle();
    if (!escolhas || escolhas->isEmpty())
        return;
    db::Transaction tr(trquery1->database(), db::readCommittedNoWait());
    importacao_entrada_ci::ResultadoImportacao r;
    if (!GravarAvisandoRecusa([&] {
            r = importacao_entrada_ci::ImportarPedidosCompraEntrada(
                tr, numeroDocumento, *escolhas, importacao_entrada_ci::ContextoImportacao::daEmpresaAtual());
        }))
        return;
    if (!r.recusados.isEmpty())
        MensagemAtencao(r.recusados.join(QLatin1Char('\r')));
    carregar(numeroDocumento);
    pgcnota_fiscal->setCurrentWidget(tsitens);
    editorItens->edtmateria_prima_item->setFocus();
}
