#include "sales/umov_orcamento.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "services/globais.h"
#include "services/globais_vendas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"

#include <QDate>
#include <QEvent>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {

// Columns of the item grid: the item's column, title and width.
struct ColunaItemOrcamentoTela {
    const char* coluna;
    const char* titulo;
    int largura;
};
const ColunaItemOrcamentoTela kColunasItemOrcamento[] = {
    {"PRODUTO", "Produto", 70},     {"DESCRICAO", "Descrição", 300},     {"UNIDADE", "Un.", 40},
    {"NATUREZA_OPERACAO", "Natureza", 70}, {"QUANTIDADE", "Quantidade", 85}, {"VALOR", "R$ Unitário", 90},
    {"PERCENTUAL_DESCONTO_01", "% Desc. 1", 70}, {"PERCENTUAL_DESCONTO_02", "% Desc. 2", 70},
    {"ALIQUOTA_ICMS", "% ICMS", 60}, {"TOTAL", "R$ Total", 95},
};
enum ColunaItemOrcamentoIdx {
    kItProduto, kItDescricao, kItUnidade, kItNatureza, kItQuantidade, kItValor, kItDesconto1, kItDesconto2,
    kItAliquota, kItTotal
};

DeclaracaoCadastro declaracaoOrcamento()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("ORCAMENTO");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("NOME_CLIENTE");
    d.rotuloDescricao = QStringLiteral("Razão Social / Nome do Cliente");
    d.exigenciaDescricao = QStringLiteral("Cliente do Orçamento");
    d.classeConsulta = QStringLiteral("Tfrmcons_orcamento");
    d.indiceNome = QStringLiteral("IDXEMISSAO_ORCAMENTO");
    d.textoPesquisaDescricao = false;
    d.abreComConsulta = false;
    d.commitRetaining = true;
    // Entering the item grid saves the header and keeps it on the screen.
    d.novoRegistroSomentePeloBotao = true;
    d.campos = ColunasOrcamento();
    // The item totals are moved by the item saves, never by the header's.
    d.camposLeitura = {QStringLiteral("BASE_ICMS"), QStringLiteral("VALOR_ICMS"), QStringLiteral("DESCONTO_ICMS"),
                       QStringLiteral("BASE_IPI"), QStringLiteral("VALOR_IPI"),
                       QStringLiteral("BASE_SUBSTITUICAO_TRIBUTARIA"), QStringLiteral("VALOR_SUBSTITUICAO_TRIBUTARIA"),
                       QStringLiteral("BASE_SUBSTITUICAO_OBSERVACAO"), QStringLiteral("VALOR_SUBSTITUICAO_OBSERVACAO"),
                       QStringLiteral("TOTAL_PRODUTO"), QStringLiteral("PESO_BRUTO"), QStringLiteral("PESO_LIQUIDO")};
    d.padroes = {{QStringLiteral("STATUS"), StatusOrcamentoPendente},
                 {QStringLiteral("VALIDADE"), QStringLiteral("05 Dias")},
                 {QStringLiteral("VENDA_A_CONSUMIDOR_FINAL"), QStringLiteral("1")},
                 {QStringLiteral("TOTAL"), 0.0},
                 {QStringLiteral("VALOR_DESCONTO"), 0.0}};
    return d;
}

double numeroCelula(const QTableWidget* t, int linha, int coluna)
{
    const QTableWidgetItem* c = t->item(linha, coluna);
    if (!c)
        return 0;
    QString texto = c->text().trimmed();
    texto.remove(QLatin1Char('.'));
    texto.replace(QLatin1Char(','), QLatin1Char('.'));
    return texto.toDouble();
}

QString textoCelula(const QTableWidget* t, int linha, int coluna)
{
    const QTableWidgetItem* c = t->item(linha, coluna);
    return c ? c->text().trimmed() : QString();
}

} // namespace

Tfrmmov_orcamento::Tfrmmov_orcamento(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmmov_orcamento"), QStringLiteral("Orçamento de Vendas..."),
                       declaracaoOrcamento(), parent)
{
    edtCadastro->setObjectName(QStringLiteral("edtnumero"));
    if (lbCadastro)
        lbCadastro->setText(QStringLiteral("Número"));
    edtdescricao->setObjectName(QStringLiteral("edtnome_cliente"));

    CampoReferencia cliente;
    cliente.cadastro = cadastros::cliente();
    cliente.coluna = QStringLiteral("CLIENTE");
    cliente.rotulo = QStringLiteral("Cliente");
    cliente.aoSair = [this](const QVariant& codigo) { copiarCliente(codigo); };
    cliente.aoEscolher = [this](const QVariant& codigo) { copiarCliente(codigo); };
    edtcliente = adicionarReferencia(cliente);
    auto* edtemissao = adicionarTexto(QStringLiteral("Emissão"), QStringLiteral("EMISSAO"), ui::CharCase::Normal);
    auto* edtcontato = adicionarTexto(QStringLiteral("Contato"), QStringLiteral("CONTATO"));
    juntarNaLinha(edtemissao, edtcontato);
    auto* edtendereco = adicionarTexto(QStringLiteral("Endereço"), QStringLiteral("ENDERECO_CLIENTE"));
    auto* edtbairro = adicionarTexto(QStringLiteral("Bairro"), QStringLiteral("BAIRRO_CLIENTE"));
    juntarNaLinha(edtendereco, edtbairro);
    edtcnpj_cpf = adicionarTexto(QStringLiteral("CNPJ / CPF"), QStringLiteral("CNPJ_CPF_CLIENTE"), ui::CharCase::Normal);
    auto* edtie_rg = adicionarTexto(QStringLiteral("Insc.Estadual / RG"), QStringLiteral("IE_RG_CLIENTE"));
    auto* edtcep = adicionarTexto(QStringLiteral("CEP"), QStringLiteral("CEP_CLIENTE"), ui::CharCase::Normal);
    juntarNaLinha(edtcnpj_cpf, edtie_rg);
    juntarNaLinha(edtie_rg, edtcep);
    auto* edtcidade = adicionarTexto(QStringLiteral("Cidade"), QStringLiteral("CIDADE_CLIENTE"));
    edtestado = adicionarTexto(QStringLiteral("UF"), QStringLiteral("ESTADO_CLIENTE"));
    edtestado->setMaxLength(2);
    auto* edtfone = adicionarTexto(QStringLiteral("Fone"), QStringLiteral("FONE_CLIENTE"), ui::CharCase::Normal);
    auto* edtemail = adicionarTexto(QStringLiteral("E-mail"), QStringLiteral("EMAIL"), ui::CharCase::Normal);
    juntarNaLinha(edtcidade, edtestado);
    juntarNaLinha(edtestado, edtfone);
    juntarNaLinha(edtfone, edtemail);
    edtcnpj_cpf->installEventFilter(this);

    CampoReferencia natureza;
    natureza.cadastro = cadastros::naturezaOperacao();
    natureza.coluna = QStringLiteral("NATUREZA_OPERACAO");
    natureza.rotulo = QStringLiteral("Natureza");
    natureza.aoSair = [this](const QVariant& codigo) { conferirNatureza(codigo.toString()); };
    natureza.aoEscolher = natureza.aoSair;
    edtnatureza = adicionarReferencia(natureza);
    edtaliquota_icms = adicionarTexto(QStringLiteral("%  ICMS"), QStringLiteral("ALIQUOTA_ICMS"), ui::CharCase::Normal);
    edtaliquota_icms->setEnabled(false);
    auto* cbvenda_consumidor =
        adicionarMarcador(QStringLiteral("Venda a Consumidor Final"), QStringLiteral("VENDA_A_CONSUMIDOR_FINAL"));
    cbvenda_consumidor->setObjectName(QStringLiteral("cbvenda_consumidor"));
    cbvenda_consumidor->setValues(QStringLiteral("2"), QStringLiteral("1"));
    juntarNaLinha(edtaliquota_icms, cbvenda_consumidor);

    const auto combo = [this](const QString& rotulo, const QString& coluna, const QStringList& itens) {
        auto* c = new ui::DataComboBox(this);
        c->setObjectName(QStringLiteral("cb") + coluna.toLower());
        c->setTextItems(itens);
        c->bind(dsquery, coluna);
        adicionarCampo(rotulo, c);
        return c;
    };
    QStringList status = StatusOrcamentoEscolhiveis();
    status << QStringLiteral("Vendido") << QStringLiteral("Faturado"); // shown when held; set by orders
    cbstatus = combo(QStringLiteral("Status"), QStringLiteral("STATUS"), status);
    edtdata_aprovacao =
        adicionarTexto(QStringLiteral("Data Aprovação"), QStringLiteral("DATA_APROVACAO"), ui::CharCase::Normal);
    auto* edtnumero_pedido =
        adicionarTexto(QStringLiteral("Ordem de Compra"), QStringLiteral("NUMERO_PEDIDO"), ui::CharCase::Normal);
    juntarNaLinha(cbstatus, edtdata_aprovacao);
    juntarNaLinha(edtdata_aprovacao, edtnumero_pedido);
    auto* cbtipo_st = combo(QStringLiteral("Tipo Substituição Tributária"), QStringLiteral("TIPO_SUBSTITUICAO_TRIBUTARIA"),
                            {QStringLiteral("Nenhuma"), QStringLiteral("Normal"), QStringLiteral("Regime Especial")});
    auto* cbenquadramento = combo(QStringLiteral("Enquadramento Tributário"), QStringLiteral("ENQUADRAMENTO_TRIBUTARIO"),
                                  {QStringLiteral("Lucro Presumido"), QStringLiteral("Lucro Real"),
                                   QStringLiteral("Simples Federal")});
    edtvalor_desconto =
        adicionarTexto(QStringLiteral("Desconto"), QStringLiteral("VALOR_DESCONTO"), ui::CharCase::Normal);
    juntarNaLinha(cbtipo_st, cbenquadramento);
    juntarNaLinha(cbenquadramento, edtvalor_desconto);
    auto* edtvalidade = adicionarTexto(QStringLiteral("Validade"), QStringLiteral("VALIDADE"));
    auto* edtprazo = adicionarTexto(QStringLiteral("Prazo Entrega"), QStringLiteral("PRAZO_ENTREGA"));
    auto* edtfrete = adicionarTexto(QStringLiteral("Frete"), QStringLiteral("FRETE"));
    auto* edtcondicao = adicionarTexto(QStringLiteral("Cond. Pagamento"), QStringLiteral("CONDICAO_PAGAMENTO"));
    juntarNaLinha(edtvalidade, edtprazo);
    juntarNaLinha(edtprazo, edtfrete);
    juntarNaLinha(edtfrete, edtcondicao);
    auto* meobservacao = adicionarMemo(QStringLiteral("Observações"), QStringLiteral("OBSERVACAO"));
    meobservacao->setCharCase(ui::CharCase::Upper);
    meobservacao->setMaximumHeight(40);

    dborcamento = new QTableWidget(0, static_cast<int>(std::size(kColunasItemOrcamento)), this);
    dborcamento->setObjectName(QStringLiteral("dborcamento"));
    QStringList titulos;
    for (const auto& c : kColunasItemOrcamento)
        titulos << QString::fromUtf8(c.titulo);
    dborcamento->setHorizontalHeaderLabels(titulos);
    for (int i = 0; i < titulos.size(); ++i)
        dborcamento->setColumnWidth(i, kColunasItemOrcamento[i].largura);
    dborcamento->setMinimumHeight(110);
    dborcamento->installEventFilter(this);
    adicionarCampo(QString(), dborcamento);
    lbltotais = new QLabel(this);
    lbltotais->setObjectName(QStringLiteral("lbltotais"));
    adicionarCampo(QString(), lbltotais);
    connect(dborcamento, &QTableWidget::currentCellChanged, this, [this](int linha, int, int anterior, int) {
        if (carregandoItens_ || anterior == linha || anterior < 0)
            return;
        if (linhaEditada_ == anterior)
            gravarItemLinha(anterior);
    });
    connect(dborcamento, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* celula) {
        if (carregandoItens_)
            return;
        linhaEditada_ = celula->row();
        if (celula->column() == kItProduto)
            preencherProdutoLinha(celula->row());
    });
    // A new row at the end of the grid.
    keys().addAction({Qt::Key_Down, Qt::NoModifier, [this] {
                          const int linha = dborcamento->currentRow();
                          if (linha + 1 < dborcamento->rowCount()) {
                              dborcamento->setCurrentCell(linha + 1, dborcamento->currentColumn());
                              return;
                          }
                          if (linha >= 0 && textoCelula(dborcamento, linha, kItProduto).isEmpty())
                              return;
                          dborcamento->insertRow(dborcamento->rowCount());
                          dborcamento->setCurrentCell(dborcamento->rowCount() - 1, kItProduto);
                      },
                      false, dborcamento});
    keys().addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, dborcamento});

    btnexcluir_item = adicionarBotao(QStringLiteral("Excluir Item"), QStringLiteral("btnexcluir_item"), btnExcluir);
    btngerar_pedido = adicionarBotao(QStringLiteral("&Gerar Pedido"), QStringLiteral("btngerar_pedido"), btnexcluir_item);
    lblduplicar = adicionarBotao(QStringLiteral("Duplicar Registro (F11)"), QStringLiteral("lblduplicar"), btngerar_pedido);
    connect(btnexcluir_item, &QPushButton::clicked, this, [this] { excluirItemLinha(dborcamento->currentRow()); });
    connect(btngerar_pedido, &QPushButton::clicked, this, [this] { gerarPedido(); });
    connect(lblduplicar, &QPushButton::clicked, this, [this] { duplicar(); });
    keys().addAction({Qt::Key_F11, Qt::NoModifier, [this] { duplicar(); }, true, {}});
    montar();
    resize(1100, 700);
}

Tfrmmov_orcamento::~Tfrmmov_orcamento() = default;

int Tfrmmov_orcamento::numeroNaTela() const
{
    return query1->field(QStringLiteral("NUMERO")).asInt();
}

CabecalhoOrcamento Tfrmmov_orcamento::cabecalhoNaTela() const
{
    CabecalhoOrcamento c;
    c.valores.insert(QStringLiteral("EMPRESA"), EmpresaAtual);
    c.valores.insert(QStringLiteral("NUMERO"), numeroNaTela());
    for (const QString& col : ColunasOrcamento()) {
        const db::Field f = query1->field(col);
        if (!f.isNull())
            c.valores.insert(col, col == QLatin1String("EMISSAO") || col == QLatin1String("DATA_APROVACAO")
                                      ? QVariant(f.asDate())
                                      : f.value());
    }
    c.lastNaturezaOperacao = lastNatureza_;
    c.lastValorDesconto = lastDesconto_;
    c.statusGuardado = statusGuardado_;
    return c;
}

void Tfrmmov_orcamento::copiarCliente(const QVariant& codigo)
{
    const int cliente = codigo.toInt();
    if (cliente <= 0)
        return; // a prospect: the buyer's data are typed by hand
    db::Transaction tr(dm->Interbase);
    tr.start();
    db::Query q(tr, QStringLiteral("SELECT * FROM CLIENTE WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CADASTRO"), cliente);
    q.open();
    const struct {
        const char* destino;
        const char* origem;
    } copias[] = {{"NOME_CLIENTE", "NOME"},        {"CONTATO", "CONTATO"},     {"FONE_CLIENTE", "FONE"},
                  {"ENDERECO_CLIENTE", "ENDERECO"}, {"BAIRRO_CLIENTE", "BAIRRO"}, {"CEP_CLIENTE", "CEP"},
                  {"CIDADE_CLIENTE", "CIDADE"},    {"ESTADO_CLIENTE", "ESTADO"}, {"CNPJ_CPF_CLIENTE", "CNPJ_CPF"},
                  {"IE_RG_CLIENTE", "IE_RG"},      {"TIPO_SUBSTITUICAO_TRIBUTARIA", "TIPO_SUBSTITUICAO_TRIBUTARIA"},
                  {"ENQUADRAMENTO_TRIBUTARIO", "ENQUADRAMENTO_TRIBUTARIO"}};
    const bool existe = !q.isEmpty();
    for (const auto& c : copias) {
        const QString origem = QLatin1String(c.origem);
        query1->field(QLatin1String(c.destino))
            .setValue(existe && q.hasField(origem) ? q.field(origem).value() : QVariant());
    }
    if (!existe)
        return;
    QString email = q.hasField(QStringLiteral("EMAIL_DEPTO_COMPRAS"))
                        ? q.field(QStringLiteral("EMAIL_DEPTO_COMPRAS")).asString().trimmed()
                        : QString();
    if (email.isEmpty() && q.hasField(QStringLiteral("EMAIL")))
        email = q.field(QStringLiteral("EMAIL")).asString();
    query1->field(QStringLiteral("EMAIL")).setValue(email);
    if (ModoCadastro != 0 && q.hasField(QStringLiteral("NATUREZA")))
        query1->field(QStringLiteral("NATUREZA_OPERACAO")).setValue(q.field(QStringLiteral("NATUREZA")).value());
    query1->field(QStringLiteral("ALIQUOTA_ICMS")).setValue(AliquotaIcmsOrcamento(tr, cabecalhoNaTela()));
    dsquery->reload();
}

void Tfrmmov_orcamento::conferirNatureza(const QString& codigo)
{
    if (codigo.trimmed().isEmpty())
        return;
    const QString estado = query1->field(QStringLiteral("ESTADO_CLIENTE")).asString();
    db::Transaction tr(dm->Interbase);
    tr.start();
    db::Query q(tr, QStringLiteral("SELECT 1 FROM ALIQUOTA_ESTADO WHERE EMPRESA = :EMPRESA AND ESTADO = :ESTADO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setString(QStringLiteral("ESTADO"), estado.trimmed().toUpper());
    q.open();
    if (q.isEmpty())
        return;
    const QString m = MensagemNaturezaOrcamento(codigo, query1->field(QStringLiteral("NOME_CLIENTE")).asString(), estado,
                                                ParsisEmpresaAtual().ESTADO());
    if (m.isEmpty())
        return;
    MensagemAtencao(m);
    query1->field(QStringLiteral("NATUREZA_OPERACAO")).setValue(QVariant());
    dsquery->reload();
}

bool Tfrmmov_orcamento::verificarCampos()
{
    if (!TfrmCadastroBase::verificarCampos())
        return false;
    dsquery->storeAll();
    const CabecalhoOrcamento c = cabecalhoNaTela();
    db::Transaction tr(dm->Interbase);
    tr.start();
    db::Query estado(tr, QStringLiteral("SELECT 1 FROM ALIQUOTA_ESTADO WHERE EMPRESA = :EMPRESA AND ESTADO = :ESTADO"));
    estado.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    estado.setString(QStringLiteral("ESTADO"), c.texto(QStringLiteral("ESTADO_CLIENTE")).trimmed().toUpper());
    estado.open();
    std::optional<RecusaOrcamento> recusa = VerificarCabecalhoOrcamento(c, !estado.isEmpty());
    if (!recusa) {
        query1->field(QStringLiteral("ALIQUOTA_ICMS")).setValue(os::roundHalfAway(AliquotaIcmsOrcamento(tr, c), 2));
        PostCabecalhoOrcamento post;
        post.status = c.texto(QStringLiteral("STATUS"));
        post.statusGuardado = statusGuardado_;
        post.dataAprovacao = c.valor(QStringLiteral("DATA_APROVACAO")).toDate();
        if (post.status != post.statusGuardado && post.status == StatusOrcamentoAprovado && !post.dataAprovacao.isValid())
            query1->field(QStringLiteral("DATA_APROVACAO")).setValue(QDate::currentDate());
        else if (post.status == StatusOrcamentoAprovado && !post.dataAprovacao.isValid())
            recusa = RecusaOrcamento{MensagemDataAprovacaoOrcamento, QStringLiteral("DATA_APROVACAO")};
    }
    dsquery->reload();
    if (!recusa)
        return true;
    MensagemAtencao(recusa->mensagem);
    const QHash<QString, QWidget*> campos{{QStringLiteral("NOME_CLIENTE"), edtdescricao},
                                          {QStringLiteral("CNPJ_CPF_CLIENTE"), edtcnpj_cpf},
                                          {QStringLiteral("ESTADO_CLIENTE"), edtestado},
                                          {QStringLiteral("NATUREZA_OPERACAO"), edtnatureza},
                                          {QStringLiteral("DATA_APROVACAO"), edtdata_aprovacao}};
    if (QWidget* w = campos.value(recusa->campo))
        focar(w);
    return false;
}

void Tfrmmov_orcamento::antesGravar()
{
    // The header post rule: the total follows the change of the discount.
    const double desconto = query1->field(QStringLiteral("VALOR_DESCONTO")).asDouble();
    const double total = query1->field(QStringLiteral("TOTAL")).asDouble();
    query1->field(QStringLiteral("TOTAL")).setValue(os::roundHalfAway(total - (desconto - lastDesconto_), 2));
    lastDesconto_ = desconto;
}

void Tfrmmov_orcamento::aposGravar(const QVariant& codigo)
{
    // Every item again against the saved header (customer, nature, consumer flag).
    const QList<ItemOrcamento> itens = itens_;
    for (ItemOrcamento i : itens) {
        if (i.novo)
            continue;
        i.numero = codigo.toInt();
        GravarItemOrcamento(dm->Interbase, i, QDate::currentDate());
    }
}

bool Tfrmmov_orcamento::podeExcluir()
{
    db::Transaction tr(dm->Interbase);
    tr.start();
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 NUMERO FROM PEDIDO_VENDA WHERE EMPRESA = :EMPRESA AND "
                                   "NUMERO_ORCAMENTO = :NUMERO ORDER BY NUMERO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("NUMERO"), numeroNaTela());
    q.open();
    if (q.isEmpty())
        return true;
    MensagemAtencao(QStringLiteral("Orçamento vinculado ao Pedido de Venda %1. Impossível Excluir...")
                        .arg(q.field(0).asInt()));
    return false;
}

void Tfrmmov_orcamento::excluirDetalhes(db::Transaction& tr)
{
    for (const char* sql : {"DELETE FROM IT_ORCAMENTO_BASE_COMPOSICAO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO",
                            "DELETE FROM IT_ORCAMENTO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"}) {
        db::Query q(tr, QString::fromLatin1(sql));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("NUMERO"), numeroNaTela());
        q.execute();
    }
}

void Tfrmmov_orcamento::registroCarregado()
{
    const bool guardado = ModoCadastro == 0;
    lastNatureza_ = guardado ? query1->field(QStringLiteral("NATUREZA_OPERACAO")).asString() : QString();
    lastDesconto_ = guardado ? query1->field(QStringLiteral("VALOR_DESCONTO")).asDouble() : 0.0;
    statusGuardado_ = guardado ? query1->field(QStringLiteral("STATUS")).asString() : QString();
    if (!guardado && !query1->field(QStringLiteral("EMISSAO")).asDate().isValid())
        query1->field(QStringLiteral("EMISSAO")).setValue(QDate::currentDate());
    carregarItens();
}

void Tfrmmov_orcamento::carregarItens()
{
    itens_.clear();
    if (ModoCadastro == 0 && numeroNaTela() > 0) {
        db::Transaction tr(dm->Interbase);
        tr.start();
        itens_ = LerItensOrcamento(tr, EmpresaAtual, numeroNaTela());
    }
    carregandoItens_ = true;
    dborcamento->setRowCount(0);
    for (const ItemOrcamento& i : std::as_const(itens_)) {
        const int r = dborcamento->rowCount();
        dborcamento->insertRow(r);
        const QStringList textos{QString::number(i.produto), i.descricao, i.unidade, i.naturezaOperacao,
                                 os::formatNumber(i.quantidade, 3), os::formatNumber(i.valor, 2),
                                 os::formatNumber(i.percentualDesconto01, 2), os::formatNumber(i.percentualDesconto02, 2),
                                 os::formatNumber(i.aliquotaIcms, 2), os::formatNumber(i.total, 2)};
        for (int c = 0; c < textos.size(); ++c) {
            auto* celula = new QTableWidgetItem(textos[c]);
            if (c == kItTotal)
                celula->setFlags(celula->flags() & ~Qt::ItemIsEditable);
            dborcamento->setItem(r, c, celula);
        }
    }
    carregandoItens_ = false;
    linhaEditada_ = -1;
    mostrarTotais();
}

void Tfrmmov_orcamento::mostrarTotais()
{
    const auto v = [this](const char* c, int casas = 2) {
        return os::formatNumber(query1->field(QLatin1String(c)).asDouble(), casas);
    };
    lbltotais->setText(QStringLiteral("Base ICMS %1   Valor ICMS %2   Desc. ICMS %3   Base IPI %4   Valor IPI %5   "
                                      "Base ST Normal %6   Valor ST Normal %7   Base ST Esp. %8   Valor ST Esp. %9\n"
                                      "Peso Bruto %10   Peso Líquido %11   R$ Produtos %12   R$ Total %13")
                           .arg(v("BASE_ICMS"), v("VALOR_ICMS"), v("DESCONTO_ICMS"), v("BASE_IPI"), v("VALOR_IPI"),
                                v("BASE_SUBSTITUICAO_TRIBUTARIA"), v("VALOR_SUBSTITUICAO_TRIBUTARIA"),
                                v("BASE_SUBSTITUICAO_OBSERVACAO"), v("VALOR_SUBSTITUICAO_OBSERVACAO"))
                           .arg(v("PESO_BRUTO", 5), v("PESO_LIQUIDO", 5), v("TOTAL_PRODUTO"), v("TOTAL")));
}

void Tfrmmov_orcamento::preencherProdutoLinha(int linha)
{
    while (itens_.size() <= linha)
        itens_.append(ItemOrcamento{});
    ItemOrcamento& item = itens_[linha];
    item.produto = (QStringLiteral("0") + textoCelula(dborcamento, linha, kItProduto)).toInt();
    item.naturezaOperacao = textoCelula(dborcamento, linha, kItNatureza);
    item.aliquotaIcms = numeroCelula(dborcamento, linha, kItAliquota);
    db::Transaction tr(dm->Interbase);
    tr.start();
    const bool existe = AplicarProdutoItemOrcamento(tr, cabecalhoNaTela(), item);
    db::Query q(tr, QStringLiteral("SELECT PRECO_VENDA FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CADASTRO"), item.produto);
    q.open();
    carregandoItens_ = true;
    const auto porCelula = [&](int coluna, const QString& texto) {
        if (!dborcamento->item(linha, coluna))
            dborcamento->setItem(linha, coluna, new QTableWidgetItem);
        dborcamento->item(linha, coluna)->setText(texto);
    };
    if (!existe) {
        porCelula(kItDescricao, QString());
    } else {
        porCelula(kItDescricao, item.descricao);
        porCelula(kItUnidade, item.unidade);
        porCelula(kItNatureza, item.naturezaOperacao);
        porCelula(kItAliquota, os::formatNumber(item.aliquotaIcms, 2));
        if (numeroCelula(dborcamento, linha, kItValor) <= 0 && !q.isEmpty())
            porCelula(kItValor, os::formatNumber(q.field(0).asDouble(), 2));
    }
    carregandoItens_ = false;
}

bool Tfrmmov_orcamento::gravarItemLinha(int linha)
{
    linhaEditada_ = -1;
    if (linha < 0 || linha >= dborcamento->rowCount())
        return false;
    // The header is saved first: the items hang on its number.
    if (ModoCadastro != 0) {
        gravar(ui::Trigger::Program);
        if (ModoCadastro != 0)
            return false;
    }
    ItemOrcamento i = linha < itens_.size() ? itens_[linha] : ItemOrcamento{};
    i.empresa = EmpresaAtual;
    i.numero = numeroNaTela();
    i.produto = static_cast<int>(numeroCelula(dborcamento, linha, kItProduto));
    i.descricao = textoCelula(dborcamento, linha, kItDescricao).toUpper();
    i.unidade = textoCelula(dborcamento, linha, kItUnidade).toUpper();
    i.naturezaOperacao = textoCelula(dborcamento, linha, kItNatureza);
    i.quantidade = numeroCelula(dborcamento, linha, kItQuantidade);
    i.valor = numeroCelula(dborcamento, linha, kItValor);
    i.percentualDesconto01 = numeroCelula(dborcamento, linha, kItDesconto1);
    i.percentualDesconto02 = numeroCelula(dborcamento, linha, kItDesconto2);
    i.aliquotaIcms = numeroCelula(dborcamento, linha, kItAliquota);
    const ResultadoItemOrcamento r = GravarItemOrcamento(dm->Interbase, i, QDate::currentDate());
    for (const QString& a : r.avisos)
        MensagemAtencao(a);
    if (!r.mensagem.isEmpty())
        MensagemAtencao(r.mensagem);
    carregar(numeroNaTela());
    return r.gravado;
}

void Tfrmmov_orcamento::excluirItemLinha(int linha)
{
    if (linha < 0)
        return;
    if (linha < itens_.size())
        ExcluirItemOrcamento(dm->Interbase, EmpresaAtual, numeroNaTela(), itens_[linha].seq, QDate::currentDate());
    carregar(numeroNaTela());
}

void Tfrmmov_orcamento::duplicar()
{
    if (ModoCadastro != 0 || numeroNaTela() <= 0)
        return;
    if (!Confirmar(QStringLiteral("Desejas Duplicar o Registro Selecionado?")))
        return;
    const int novo = DuplicarOrcamento(dm->Interbase, EmpresaAtual, numeroNaTela(), QDate::currentDate());
    carregar(novo);
}

void Tfrmmov_orcamento::gerarPedido()
{
    if (numeroNaTela() <= 0)
        return;
    if (query1->field(QStringLiteral("STATUS")).asString() != StatusOrcamentoAprovado) {
        MensagemAtencao(QStringLiteral("O pedido deve estar como aprovado"));
        return;
    }
    if (query1->field(QStringLiteral("CLIENTE")).asInt() <= 0) {
        MensagemAtencao(QStringLiteral("O Orçamento não possui Cliente cadastrado. Verifique..."));
        return;
    }
    if (!Confirmar(QStringLiteral("Deseja realmente gerar um pedido de venda a partir deste orçamento?")))
        return;
    const int numero = numeroNaTela();
    gravar(ui::Trigger::Program);
    if (ModoCadastro != 0)
        return;
    OrcamentoParaPedido = numero;
    AbrirFormulario(QStringLiteral("Tfrmmov_pedido_venda_madereira"), this, true);
    OrcamentoParaPedido = 0;
    TituloTelaAtiva = windowTitle();
    carregar(numero);
}

bool Tfrmmov_orcamento::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == edtcnpj_cpf && evento->type() == QEvent::FocusOut) {
        const RegraCnpjCpfOrcamento r = LerCnpjCpfOrcamento(edtcnpj_cpf->text());
        if (r.texto != edtcnpj_cpf->text())
            query1->field(QStringLiteral("CNPJ_CPF_CLIENTE")).setValue(r.texto), dsquery->reload();
        if (!r.mensagem.isEmpty()) {
            MensagemAtencao(r.mensagem);
            QTimer::singleShot(0, edtcnpj_cpf, [e = edtcnpj_cpf] {
                e->setFocus();
                e->selectAll();
            });
        }
    }
    if (objeto == dborcamento && evento->type() == QEvent::FocusIn && ModoCadastro != 0)
        gravar(ui::Trigger::Program);
    return TfrmCadastroBase::eventFilter(objeto, evento);
}
