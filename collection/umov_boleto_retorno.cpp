#include "collection/umov_boleto_retorno.h"
#include "platform/ui/screen.h"
#include "platform/os/outside_file.h"

#include "frames/formularios.h"
#include "frames/uprogresso.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/report/preview.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/table_model.h"
#include "services/erros.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QLineEdit* campoLeituraRetorno(QWidget* pai, const char* nome, int largura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    if (largura)
        e->setMaximumWidth(largura);
    return e;
}

QLabel* valorContaRetorno(QWidget* pai, const char* nome)
{
    auto* l = new QLabel(pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; }"));
    return l;
}

void criarTabelaRetorno(db::MemoryTable& t)
{
    using db::FieldType;
    t.close();
    t.clearFields();
    t.addField(QStringLiteral("DOCUMENTO"), FieldType::VarChar, 2);
    t.addField(QStringLiteral("CLIENTE"), FieldType::Integer);
    t.addField(QStringLiteral("NUMERO"), FieldType::Integer);
    t.addField(QStringLiteral("SERIE"), FieldType::Integer);
    t.addField(QStringLiteral("SEQ"), FieldType::Integer);
    t.addField(QStringLiteral("EMISSAO"), FieldType::Date);
    t.addField(QStringLiteral("VENCIMENTO"), FieldType::Date);
    t.addField(QStringLiteral("VALOR"), FieldType::Double);
    t.addField(QStringLiteral("NOME_CLIENTE"), FieldType::VarChar, 70);
    t.addField(QStringLiteral("NUMERO_BOLETO"), FieldType::VarChar, 20);
    t.addField(QStringLiteral("CONTA_BOLETO"), FieldType::Integer);
    t.addField(QStringLiteral("DATA_PAGAMENTO"), FieldType::Date);
    t.addField(QStringLiteral("VALOR_PAGO"), FieldType::Double);
    t.addField(QStringLiteral("VALOR_DESPESA_BOLETO"), FieldType::Double);
    t.addField(QStringLiteral("JUROS_PAGO"), FieldType::Double);
    t.addField(QStringLiteral("DESCONTO_CONCEDIDO"), FieldType::Double);
    t.open();
}

void criarTabelaRelatorio(db::MemoryTable& t)
{
    using db::FieldType;
    t.close();
    t.clearFields();
    t.addField(QStringLiteral("RESULTADO"), FieldType::VarChar, 20);
    t.addField(QStringLiteral("LINHA"), FieldType::Integer);
    t.addField(QStringLiteral("NOSSO_NUMERO"), FieldType::VarChar, 25);
    t.addField(QStringLiteral("TITULO"), FieldType::VarChar, 40);
    t.addField(QStringLiteral("NOME_CLIENTE"), FieldType::VarChar, 70);
    t.addField(QStringLiteral("DATA_PAGAMENTO"), FieldType::Date);
    t.addField(QStringLiteral("VALOR_PAGO"), FieldType::Double);
    t.addField(QStringLiteral("VALOR_DESPESA_BOLETO"), FieldType::Double);
    t.addField(QStringLiteral("VALOR_BAIXADO"), FieldType::Double);
    t.addField(QStringLiteral("MOTIVO"), FieldType::VarChar, 200);
    t.open();
}

} // namespace

Tfrmmov_boleto_retorno::Tfrmmov_boleto_retorno(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_boleto_retorno"), parent)
{
    setWindowTitle(QStringLiteral("Arquivo de Retorno da Remessa dos Boletos Bancários..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    tbboletos = std::make_unique<db::MemoryTable>();
    criarTabelaRetorno(*tbboletos);

    escolherArquivo = [this] {
        return ui::getOpenFileName(this, QStringLiteral("Arquivo de Retorno"), edtarquivo->text(),
                                   QStringLiteral("Arquivos de Retorno (*.ret *.RET *.txt *.TXT *.crt *.CRT);;Todos (*)"));
    };
    saidaRelatorio = [this](report::Report& relatorio) {
        const int destino = PerguntarDestinoRelatorio(false, false, this);
        TituloTelaAtiva = windowTitle();
        if (destino == 1 || destino == 2)
            SaidaRelatorio(relatorio, destino, this);
        report::closeAllPreviews();
    };

    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(new QLabel(QStringLiteral("Selecione o Arquivo de Retorno da Remessa dos Boletos Bancários"), this));
    auto* arquivo = new QHBoxLayout;
    edtarquivo = new QLineEdit(this);
    edtarquivo->setObjectName(QStringLiteral("edtarquivo"));
    btnprocurar = new QPushButton(QStringLiteral("..."), this);
    btnprocurar->setObjectName(QStringLiteral("btnprocurar"));
    btnprocurar->setToolTip(QStringLiteral("Procurar o Arquivo (F4)"));
    btnprocurar->setFocusPolicy(Qt::NoFocus);
    btnprocurar->setMaximumWidth(30);
    btnimportar = new QPushButton(QStringLiteral("&Importar"), this);
    btnimportar->setObjectName(QStringLiteral("btnimportar"));
    arquivo->addWidget(edtarquivo, 1);
    arquivo->addWidget(btnprocurar);
    arquivo->addWidget(btnimportar);
    raiz->addLayout(arquivo);

    auto* grupo = new QGroupBox(QStringLiteral(" Informações da Conta Bancária "), this);
    auto* gl = new QHBoxLayout(grupo);
    lbbanco = valorContaRetorno(grupo, "lbbanco");
    lbagencia = valorContaRetorno(grupo, "lbagencia");
    lbconta = valorContaRetorno(grupo, "lbconta");
    gl->addWidget(new QLabel(QStringLiteral("Banco ==>"), grupo));
    gl->addWidget(lbbanco, 2);
    gl->addWidget(new QLabel(QStringLiteral("Agência ==>"), grupo));
    gl->addWidget(lbagencia, 1);
    gl->addWidget(new QLabel(QStringLiteral("Nº da Conta ==>"), grupo));
    gl->addWidget(lbconta, 1);
    raiz->addWidget(grupo);

    dbboletos = new QTableView(this);
    dbboletos->setObjectName(QStringLiteral("dbboletos"));
    modelo = new ui::DataTableModel(*tbboletos, this);
    const QString dinheiro = QStringLiteral(",0.00");
    modelo->setColumns({{QStringLiteral("DOCUMENTO"), QStringLiteral("Doc."), 40},
                        {QStringLiteral("NUMERO"), QStringLiteral("Número"), 70},
                        {QStringLiteral("SEQ"), QStringLiteral("Parc."), 40},
                        {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 80},
                        {QStringLiteral("VENCIMENTO"), QStringLiteral("Vencimento"), 80},
                        {QStringLiteral("VALOR"), QStringLiteral("Valor"), 85, {}, dinheiro},
                        {QStringLiteral("NUMERO_BOLETO"), QStringLiteral("Nº Boleto"), 80},
                        {QStringLiteral("CLIENTE"), QStringLiteral("Código"), 55},
                        {QStringLiteral("NOME_CLIENTE"), QStringLiteral("Nome do Cliente"), 250},
                        {QStringLiteral("DATA_PAGAMENTO"), QStringLiteral("Data Pagto"), 80},
                        {QStringLiteral("VALOR_PAGO"), QStringLiteral("Valor Pago"), 85, {}, dinheiro},
                        {QStringLiteral("VALOR_DESPESA_BOLETO"), QStringLiteral("Despesas"), 70, {}, dinheiro},
                        {QStringLiteral("JUROS_PAGO"), QStringLiteral("Juros"), 70, {}, dinheiro},
                        {QStringLiteral("DESCONTO_CONCEDIDO"), QStringLiteral("Desconto"), 70, {}, dinheiro}});
    dbboletos->setModel(modelo);
    modelo->setupView(dbboletos);
    dbboletos->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbboletos->setSelectionMode(QAbstractItemView::SingleSelection);
    dbboletos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbboletos->setTabKeyNavigation(false);
    dbboletos->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: black; color: white; }"));
    raiz->addWidget(dbboletos, 1);

    auto* baixo = new QGridLayout;
    edtconta_baixa = campoLeituraRetorno(this, "edtconta_baixa", 80);
    edtdescricao_conta_baixa = campoLeituraRetorno(this, "edtdescricao_conta_baixa", 0);
    edttotal = campoLeituraRetorno(this, "edttotal", 140);
    edttotal->setAlignment(Qt::AlignRight);
    baixo->addWidget(new QLabel(QStringLiteral("Conta Baixa"), this), 0, 0);
    baixo->addWidget(new QLabel(QStringLiteral("Descrição da Conta de Baixa dos Títulos"), this), 0, 1);
    baixo->addWidget(edtconta_baixa, 1, 0);
    baixo->addWidget(edtdescricao_conta_baixa, 1, 1);
    baixo->addWidget(new QLabel(QStringLiteral("Total dos Boletos ==>"), this), 1, 2, Qt::AlignRight);
    baixo->addWidget(edttotal, 1, 3);
    baixo->setColumnStretch(1, 1);
    raiz->addLayout(baixo);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnbaixar = new QPushButton(QStringLiteral("&Baixar"), this);
    btnbaixar->setObjectName(QStringLiteral("btnbaixar"));
    btnlimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    btnlimpar->setObjectName(QStringLiteral("btnlimpar"));
    btnsair = new QPushButton(QStringLiteral("&Sair"), this);
    btnsair->setObjectName(QStringLiteral("btnsair"));
    for (QPushButton* b : {btnimportar, btnbaixar, btnlimpar, btnsair}) {
        b->setAutoDefault(false);
        if (b != btnimportar)
            botoes->addWidget(b);
    }
    raiz->addLayout(botoes);

    connect(btnprocurar, &QPushButton::clicked, this, [this] {
        const QString f = escolherArquivo ? escolherArquivo() : QString();
        if (!f.isEmpty())
            edtarquivo->setText(f);
        edtarquivo->setFocus();
    });
    connect(btnimportar, &QPushButton::clicked, this, [this] { btnimportarClick(); });
    connect(btnbaixar, &QPushButton::clicked, this, [this] { btnbaixarClick(); });
    connect(btnlimpar, &QPushButton::clicked, this, [this] { btnlimparClick(); });
    connect(btnsair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { btnprocurar->click(); }, false, edtarquivo});
    keys().setEnterAsTab(true);
    keys().setArrowsMoveFocus(true);
    keys().setEscapeCloses(true);
    resize(1180, 620);
}

Tfrmmov_boleto_retorno::~Tfrmmov_boleto_retorno() = default;

void Tfrmmov_boleto_retorno::screenShown()
{
    btnlimparClick();
}

void Tfrmmov_boleto_retorno::btnlimparClick()
{
    tbboletos->emptyTable();
    importacao_ = ImportacaoRetorno();
    for (QLabel* l : {lbbanco, lbagencia, lbconta})
        l->clear();
    for (QLineEdit* e : {edtconta_baixa, edtdescricao_conta_baixa, edttotal, edtarquivo})
        e->clear();
    edtarquivo->setFocus();
}

void Tfrmmov_boleto_retorno::preencherLista()
{
    tbboletos->emptyTable();
    for (const DetalheRetorno& d : importacao_.detalhes) {
        if (d.resultado != ResultadoDetalheRetorno::Listado)
            continue;
        tbboletos->appendRecord({d.chave.documento, d.chave.cliente, d.chave.numero, d.chave.serie, d.chave.seq,
                                 d.emissao, d.vencimento, d.valor, d.nomeCliente, d.numeroBoleto, d.contaBoleto,
                                 d.dataPagamento, d.valorPago, d.tarifa, d.juros, d.desconto});
    }
    if (tbboletos->recordCount() > 0)
        dbboletos->selectRow(0);
}

void Tfrmmov_boleto_retorno::btnimportarClick()
{
    QString nome = edtarquivo->text();
    if (nome.startsWith(QLatin1Char('"')))
        nome.remove(0, 1);
    if (nome.endsWith(QLatin1Char('"')))
        nome.chop(1);
    if (nome.trimmed().isEmpty()) {
        MensagemAtencao(QStringLiteral("Arquivo de Retorno da Remessa dos Boletos não Informado. Verifique..."));
        edtarquivo->setFocus();
        return;
    }
    QFile arquivo(nome);
    if (!QFileInfo(nome).isFile() || !arquivo.open(QIODevice::ReadOnly)) {
        MensagemAtencao(QStringLiteral("O Sistema Não Conseguiu Localizar o Arquivo de Retorno dos Boletos no "
                                       "Diretório:\r\r")
                        + nome);
        edtarquivo->setFocus();
        return;
    }
    arquivo.close();
    const os::OutsideFile lido = os::readOutsideFile(nome);
    if (!lido.ok) {
        MensagemAtencao(lido.error);
        edtarquivo->setFocus();
        return;
    }
    const QByteArray& conteudo = lido.data;
    const QString guardado = nome;
    btnlimparClick();
    edtarquivo->setText(guardado);

    AbrirBarraProgresso(0, QStringLiteral("Filtrando os Títulos. Aguarde..."));
    bool primeiro = true;
    {
        db::Transaction tr(dm->Interbase, db::readCommitted());
        importacao_ = ImportarRetorno(tr, nome, conteudo, [&](int atual, int total) {
            if (primeiro) {
                AbrirBarraProgresso(total, QStringLiteral("Filtrando os Títulos. Aguarde..."));
                primeiro = false;
            }
            if (atual % 50 == 0 || atual == total)
                AvancarBarraProgresso(atual % 50 == 0 ? 50 : atual % 50);
        });
        tr.commit();
    }
    if (frmbarra_progresso)
        frmbarra_progresso->fechar();
    // The progress window had the input: the keys come back here.
    activateWindow();
    if (!importacao_.erro.isEmpty()) {
        const QString erro = importacao_.erro;
        importacao_ = ImportacaoRetorno();
        MensagemAtencao(erro);
        edtarquivo->setFocus();
        return;
    }
    const CabecalhoRetorno& c = importacao_.cabecalho;
    lbbanco->setText(c.banco + NomeBancoRetorno(c.banco));
    const auto inteiro = [](const QString& t) {
        bool ok = false;
        const qint64 v = t.trimmed().toLongLong(&ok);
        return ok ? QString::number(v) : t.trimmed();
    };
    // Bradesco's details carry no agency digit.
    lbagencia->setText(inteiro(c.agencia) + (c.digitoAgencia.isEmpty() ? QString() : QStringLiteral(" - ") + c.digitoAgencia));
    const QVariantMap& conta = importacao_.contas.primeira;
    lbconta->setText(conta.value(QStringLiteral("NUMERO_CONTA_BOLETO")).toString() + QStringLiteral(" - ")
                     + conta.value(QStringLiteral("DIGITO_CONTA_BOLETO")).toString());
    edtconta_baixa->setText(QString::number(importacao_.contas.contaBaixa));
    edtdescricao_conta_baixa->setText(importacao_.contas.descricaoContaBaixa);
    edttotal->setText(os::formatNumber(importacao_.total, 2));
    preencherLista();

    for (const QString& aviso : importacao_.avisos)
        MensagemAtencao(aviso);
    if (!importacao_.avisoAnterior().isEmpty())
        MensagemAtencao(importacao_.avisoAnterior());
    const QString ja = importacao_.listaJaBaixados();
    if (!ja.isEmpty())
        MensagemAtencao(QStringLiteral("Existem Boletos no Arquivo de Retorno da Remessa que já foram Baixados no "
                                       "Sistema Conforme Abaixo: \r\r")
                        + ja + QStringLiteral("\r\rOs Boletos Acima não serão Importados."));
    const QString nao = importacao_.listaNaoEncontrados();
    if (!nao.isEmpty())
        MensagemAtencao(QStringLiteral("Existem Boletos no Arquivo de Retorno da Remessa que Não foram Encontrados no "
                                       "Sistema Conforme Abaixo: \r\r")
                        + nao + QStringLiteral("\r\rOs Boletos Acima não serão Importados."));
    if (tbboletos->recordCount() > 0)
        dbboletos->setFocus();
    else
        btnbaixar->setFocus();
}

void Tfrmmov_boleto_retorno::btnbaixarClick()
{
    QString erro;
    {
        db::Transaction tr(dm->Interbase, db::readCommitted());
        erro = importacao_.sha256.isEmpty()
                   ? QStringLiteral("Não Existem Boletos Bancários a serem Baixados. Verifique...")
                   : VerificarBaixaRetorno(tr, importacao_);
        tr.commit();
    }
    if (!erro.isEmpty()) {
        MensagemAtencao(erro);
        if (importacao_.listados() == 0)
            edtarquivo->setFocus();
        return;
    }
    if (!Confirmar(QStringLiteral("Desejas Realmente Baixar os Titulos a Receber ?")))
        return;
    AbrirBarraProgresso(static_cast<int>(importacao_.detalhes.size()),
                        QStringLiteral("Baixando os Títulos. Aguarde..."));
    QString falha;
    try {
        baixa_ = BaixarRetorno(dm->Interbase, importacao_, AgoraEstacao(),
                               [](int, int) { AvancarBarraProgresso(1); });
    } catch (const std::exception& e) {
        falha = QString::fromUtf8(e.what());
        if (dynamic_cast<const db::Error*>(&e))
            falha = TraduzirExcecao(e).mensagem;
    }
    if (frmbarra_progresso)
        frmbarra_progresso->fechar();
    activateWindow();
    if (!falha.isEmpty()) {
        MensagemAtencao(QStringLiteral("A Baixa foi Interrompida: %1\r\rOs Títulos já Baixados foram Gravados; "
                                       "Leia o mesmo Arquivo Novamente para Concluir.")
                            .arg(falha));
        btnlimparClick();
        return;
    }

    // The report reads what was stored.
    db::MemoryTable linhas;
    {
        db::Transaction tr(dm->Interbase, db::readCommitted());
        CarregarLinhasRetornoBoleto(tr, baixa_.retorno, linhas);
        tr.commit();
    }
    TituloRelatorio = QStringLiteral("Baixa do Arquivo de Retorno dos Boletos Bancários");
    const QStringList cabecalho{
        QStringLiteral("Arquivo ==> ") + QFileInfo(importacao_.nomeArquivo).fileName(),
        QStringLiteral("Banco ==> ") + lbbanco->text() + QStringLiteral("   Agência ==> ") + lbagencia->text()
            + QStringLiteral("   Nº da Conta ==> ") + lbconta->text(),
        QStringLiteral("Conta Baixa ==> ") + edtconta_baixa->text() + QStringLiteral(" - ")
            + edtdescricao_conta_baixa->text(),
        QStringLiteral("Títulos Baixados ==> %1   Recusados ==> %2   Total Baixado ==> %3   Tarifas ==> %4%5")
            .arg(baixa_.baixados)
            .arg(baixa_.recusados)
            .arg(os::formatNumber(baixa_.totalBaixado, 2))
            .arg(os::formatNumber(baixa_.tarifas, 2))
            .arg(baixa_.tarifaNumero > 0 ? QStringLiteral(" (TR Nº %1)").arg(baixa_.tarifaNumero) : QString())};
    report::Report relatorio;
    FonteRegistros fonte;
    MontarRelatorioRetornoBoleto(relatorio, fonte, linhas, cabecalho);
    CarimbarCodigoTelaRelatorio(relatorio.layout(), this);
    relatorio.setPaperCode(TipoPapel);
    if (saidaRelatorio)
        saidaRelatorio(relatorio);
    // The preview was a window of its own: the keyboard comes back here.
    activateWindow();
    btnlimparClick();
}

void CarregarLinhasRetornoBoleto(db::Transaction& tr, int retorno, db::MemoryTable& tabela)
{
    criarTabelaRelatorio(tabela);
    db::Query q(tr, QStringLiteral("SELECT RESULTADO, LINHA, NOSSO_NUMERO, DOCUMENTO, NUMERO, SEQ, NOME_CLIENTE, "
                                   "DATA_PAGAMENTO, VALOR_PAGO, VALOR_DESPESA_BOLETO, VALOR_BAIXADO, MOTIVO FROM "
                                   "IT_RETORNO_BOLETO WHERE EMPRESA = :EMPRESA AND RETORNO = :RETORNO ORDER BY "
                                   "CASE RESULTADO WHEN 'Baixado' THEN 1 WHEN 'Recusado' THEN 2 WHEN 'Já Baixado' "
                                   "THEN 3 WHEN 'Não Encontrado' THEN 4 WHEN 'Ambíguo' THEN 5 WHEN 'Duplicado' THEN 6 "
                                   "ELSE 7 END, LINHA"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("RETORNO"), retorno);
    q.open();
    for (; !q.eof(); q.next()) {
        const QString titulo = q.field("DOCUMENTO").isNull()
                                   ? QString()
                                   : QStringLiteral("%1 %2 / %3")
                                         .arg(q.field("DOCUMENTO").asString())
                                         .arg(q.field("NUMERO").asInt())
                                         .arg(q.field("SEQ").asInt());
        tabela.appendRecord({q.field("RESULTADO").asString(), q.field("LINHA").asInt(),
                             q.field("NOSSO_NUMERO").asString(), titulo,
                             q.field("NOME_CLIENTE").asString(),
                             q.field("DATA_PAGAMENTO").isNull() ? QVariant() : QVariant(q.field("DATA_PAGAMENTO").asDate()),
                             q.field("VALOR_PAGO").asDouble(), q.field("VALOR_DESPESA_BOLETO").asDouble(), q.field("VALOR_BAIXADO").asDouble(),
                             q.field("MOTIVO").asString()});
    }
}

void MontarRelatorioRetornoBoleto(report::Report& relatorio, FonteRegistros& fonte, db::MemoryTable& tabela,
                                  const QStringList& cabecalho)
{
    fonte.definir(&tabela);
    relatorio.setTitle(TituloRelatorio);
    relatorio.setDataSource(&fonte);
    report::Layout& l = relatorio.layout();
    l.page.orientation = QPageLayout::Landscape;
    MontarCabecalhoPadrao(l);
    const double w = l.width();
    const double h = 12;
    report::Band& t = l.title;
    for (int i = 0; i < cabecalho.size(); ++i)
        t.addLabel({0, h * i, w, h}, cabecalho[i]).setBold(i == 0);
    t.height = h * cabecalho.size() + 4;

    // Widths for a page 770 wide, spread over the page's width.
    const double base[] = {34, 90, 80, 170, 60, 70, 55, 70, 141};
    const int n = static_cast<int>(std::size(base));
    double x[9], larg[9];
    double posicao = 0;
    for (int i = 0; i < n; ++i) {
        x[i] = posicao * w / 770;
        larg[i] = base[i] * w / 770 - 3;
        posicao += base[i];
    }
    const QStringList cab = {QStringLiteral("Linha"),       QStringLiteral("Nosso Número"), QStringLiteral("Título"),
                             QStringLiteral("Cliente"),     QStringLiteral("Data Pagto"),   QStringLiteral("Valor Pago"),
                             QStringLiteral("Despesas"),    QStringLiteral("Valor Baixado"), QStringLiteral("Motivo")};
    report::Band& ch = l.columnHeader;
    for (int i = 0; i < n; ++i)
        ch.addLabel({x[i], 0, larg[i], h}, cab[i], i == 5 || i == 6 || i == 7 ? Qt::AlignRight : Qt::AlignLeft)
            .setBold();
    ch.addLine(h + 2);
    ch.height = h + 5;

    report::Group& g = l.addGroup(QStringLiteral("resultado"), QStringList{QStringLiteral("RESULTADO")});
    g.header.addField({0, 2, w, h}, QStringLiteral("RESULTADO")).setBold();
    g.header.height = h + 3;
    g.footer.addLabel({x[4], 0, larg[4], h}, QStringLiteral("Total..:"), Qt::AlignRight).setBold();
    g.footer.addTotal({x[5], 0, larg[5], h}, report::TotalKind::Sum, QStringLiteral("VALOR_PAGO"),
                      QStringLiteral(",0.00"), Qt::AlignRight);
    g.footer.addTotal({x[6], 0, larg[6], h}, report::TotalKind::Sum, QStringLiteral("VALOR_DESPESA_BOLETO"),
                      QStringLiteral(",0.00"), Qt::AlignRight);
    g.footer.addTotal({x[7], 0, larg[7], h}, report::TotalKind::Sum, QStringLiteral("VALOR_BAIXADO"),
                      QStringLiteral(",0.00"), Qt::AlignRight);
    g.footer.height = h + 6;

    report::Band& d = l.detail;
    d.addField({x[0], 0, larg[0], h}, QStringLiteral("LINHA"), QStringLiteral("0"));
    d.addField({x[1], 0, larg[1], h}, QStringLiteral("NOSSO_NUMERO"));
    d.addField({x[2], 0, larg[2], h}, QStringLiteral("TITULO"));
    d.addField({x[3], 0, larg[3], h}, QStringLiteral("NOME_CLIENTE"));
    d.addField({x[4], 0, larg[4], h}, QStringLiteral("DATA_PAGAMENTO"), QStringLiteral("dd/MM/yyyy"));
    d.addField({x[5], 0, larg[5], h}, QStringLiteral("VALOR_PAGO"), QStringLiteral(",0.00"), Qt::AlignRight);
    d.addField({x[6], 0, larg[6], h}, QStringLiteral("VALOR_DESPESA_BOLETO"), QStringLiteral(",0.00"), Qt::AlignRight);
    d.addField({x[7], 0, larg[7], h}, QStringLiteral("VALOR_BAIXADO"), QStringLiteral(",0.00"), Qt::AlignRight);
    // A long reason wraps inside its column and the line grows to hold it.
    d.addMemo({x[8], 0, larg[8], h}, QStringLiteral("MOTIVO"));
    d.height = h;

    report::Band& s = l.summary;
    s.addLine(2);
    s.addTotal({0, 6, 60, h}, report::TotalKind::Count, QStringLiteral("LINHA"), QStringLiteral("0"));
    s.addLabel({62, 6, 120, h}, QStringLiteral("Detalhes no Arquivo"));
    s.height = h + 10;
    MontarRodapePadrao(l);
}
