#include "payables/ucons_historico_fornecedor.h"
#include <QTimer>

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uprogresso.h"
#include "parties/historico_cliente.h"
#include "payables/lista_pagar.h"
#include "payables/ucons_historico_contas_pagar.h"
#include "services/sessao.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString dataFornecedorTela(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
QString valorFornecedorTela(double v) { return os::formatNumber(v, 2); }

QLineEdit* campoLeituraFornecedor(QWidget* pai, const QString& nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

QTableWidget* gradeFornecedor(QWidget* tela, const QString& nome, const QStringList& titulos)
{
    auto* g = new QTableWidget(tela);
    g->setObjectName(nome);
    g->setColumnCount(titulos.size());
    g->setHorizontalHeaderLabels(titulos);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setDefaultSectionSize(78);
    g->installEventFilter(tela);
    return g;
}

void preencherHistoricoFornecedor(QTableWidget* g, int linha, const QStringList& textos, const QColor& cor = QColor())
{
    for (int c = 0; c < textos.size(); ++c) {
        auto* item = new QTableWidgetItem(textos[c]);
        if (cor.isValid())
            item->setForeground(cor);
        g->setItem(linha, c, item);
    }
}

} // namespace

Tfrmcons_historico_fornecedor::Tfrmcons_historico_fornecedor(QWidget* parent)
    : ui::Screen(QStringLiteral("frmcons_historico_fornecedor"), parent)
{
    setWindowTitle(QStringLiteral("Histórico do Fornecedor..: "));
    TituloTelaAtiva = windowTitle();
    auto* raiz = new QVBoxLayout(this);
    auto* cabecalho = new QGridLayout;
    edtnome = campoLeituraFornecedor(this, QStringLiteral("edtnome"));
    edtcidade = campoLeituraFornecedor(this, QStringLiteral("edtcidade"));
    edtfone = campoLeituraFornecedor(this, QStringLiteral("edtfone"));
    cabecalho->addWidget(new QLabel(QStringLiteral("Razão Social / Nome do Fornecedor"), this), 0, 0);
    cabecalho->addWidget(new QLabel(QStringLiteral("Cidade"), this), 0, 1);
    cabecalho->addWidget(new QLabel(QStringLiteral("Fone"), this), 0, 2);
    cabecalho->addWidget(edtnome, 1, 0);
    cabecalho->addWidget(edtcidade, 1, 1);
    cabecalho->addWidget(edtfone, 1, 2);
    raiz->addLayout(cabecalho);

    raiz->addWidget(new QLabel(QStringLiteral(" Notas Fiscais  "), this));
    dbnota_fiscal = gradeFornecedor(this, QStringLiteral("dbnota_fiscal"),
                                    {QStringLiteral("Empresa"), QStringLiteral("Nota Fiscal"), QStringLiteral("Série"),
                                     QStringLiteral("Emissão"), QStringLiteral("Recto"), QStringLiteral("CFOP"),
                                     QStringLiteral("Finalidade"), QStringLiteral("Produtos"), QStringLiteral("Total"),
                                     QStringLiteral("Frete"), QStringLiteral("ICMS")});
    raiz->addWidget(dbnota_fiscal);
    auto* meio = new QHBoxLayout;
    auto* pedidos = new QVBoxLayout;
    pedidos->addWidget(new QLabel(QStringLiteral(" Pedidos "), this));
    dbpedido = gradeFornecedor(this, QStringLiteral("dbpedido"),
                               {QStringLiteral("Empresa"), QStringLiteral("Número"), QStringLiteral("Emissão"),
                                QStringLiteral("Total"), QStringLiteral("Contato")});
    pedidos->addWidget(dbpedido);
    meio->addLayout(pedidos, 1);
    auto* compras = new QGroupBox(this);
    auto* gc = new QGridLayout(compras);
    edtprimeira_compra = campoLeituraFornecedor(compras, QStringLiteral("edtprimeira_compra"));
    edtmaior_fatura = campoLeituraFornecedor(compras, QStringLiteral("edtmaior_fatura"));
    edtvalor_maior_fatura = campoLeituraFornecedor(compras, QStringLiteral("edtvalor_maior_fatura"));
    edtultima_compra = campoLeituraFornecedor(compras, QStringLiteral("edtultima_compra"));
    edtvalor_ultima_compra = campoLeituraFornecedor(compras, QStringLiteral("edtvalor_ultima_compra"));
    gc->addWidget(new QLabel(QStringLiteral("1º Compra"), compras), 0, 0);
    gc->addWidget(edtprimeira_compra, 0, 1);
    gc->addWidget(new QLabel(QStringLiteral("Maior Fatura"), compras), 1, 0);
    gc->addWidget(edtmaior_fatura, 1, 1);
    gc->addWidget(new QLabel(QStringLiteral("Valor"), compras), 1, 2);
    gc->addWidget(edtvalor_maior_fatura, 1, 3);
    gc->addWidget(new QLabel(QStringLiteral("Última Compra"), compras), 2, 0);
    gc->addWidget(edtultima_compra, 2, 1);
    gc->addWidget(new QLabel(QStringLiteral("Valor"), compras), 2, 2);
    gc->addWidget(edtvalor_ultima_compra, 2, 3);
    meio->addWidget(compras);
    raiz->addLayout(meio);

    auto* baixo = new QHBoxLayout;
    auto* titulos = new QVBoxLayout;
    titulos->addWidget(new QLabel(QStringLiteral(" Contas a Pagar  "), this));
    dbcontas_pagar = gradeFornecedor(this, QStringLiteral("dbcontas_pagar"),
                                     {QStringLiteral("Empresa"), QStringLiteral("Doc."), QStringLiteral("Número"),
                                      QStringLiteral("Parc."), QStringLiteral("Referência"), QStringLiteral("Vecto"),
                                      QStringLiteral("Valor"), QStringLiteral("Atraso"), QStringLiteral("Saldo"),
                                      QStringLiteral("Pagto")});
    titulos->addWidget(dbcontas_pagar);
    baixo->addLayout(titulos, 1);
    auto* idade = new QGroupBox(this);
    auto* gi = new QGridLayout(idade);
    edttitulos_vencidos = campoLeituraFornecedor(idade, QStringLiteral("edttitulos_vencidos"));
    edtvencer_30 = campoLeituraFornecedor(idade, QStringLiteral("edtvencer_30"));
    edtvencer_60 = campoLeituraFornecedor(idade, QStringLiteral("edtvencer_60"));
    edtvencer_mais_60 = campoLeituraFornecedor(idade, QStringLiteral("edtvencer_mais_60"));
    edttotal = campoLeituraFornecedor(idade, QStringLiteral("edttotal"));
    const std::pair<const char*, QLineEdit*> caixas[] = {{"Títulos Vencidos ==>", edttitulos_vencidos},
                                                         {"A Vencer 30 Dias ==>", edtvencer_30},
                                                         {"A Vencer 60 Dias ==>", edtvencer_60},
                                                         {"A Vencer + 60 Dias ==>", edtvencer_mais_60},
                                                         {"T.O.T.A.L ==>", edttotal}};
    int l = 0;
    for (const auto& [rotulo, campo] : caixas) {
        gi->addWidget(new QLabel(QString::fromUtf8(rotulo), idade), l, 0);
        campo->setAlignment(Qt::AlignRight);
        gi->addWidget(campo, l++, 1);
    }
    baixo->addWidget(idade);
    raiz->addLayout(baixo);
    dbcontas_pagar->setMinimumWidth(800);
    dbnota_fiscal->setMinimumWidth(900);

    connect(dbcontas_pagar, &QTableWidget::cellDoubleClicked, this, [this] { abrirTitulo(); });
    connect(dbpedido, &QTableWidget::cellDoubleClicked, this, [this] { abrirPedido(); });
    connect(dbnota_fiscal, &QTableWidget::cellDoubleClicked, this, [this] { abrirNota(); });
    installEventFilter(this);
}

void Tfrmcons_historico_fornecedor::screenShown()
{
    if (primeiraExibicao_) {
        primeiraExibicao_ = false;
        EmpresaInicial = EmpresaAtual;
    }
    if (!escolherFornecedor()) {
        // Closed after its opening: a modal opening would otherwise wait forever.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    AbrirParametrosEmpresa();
    CarregarHistorico();
    dbcontas_pagar->setFocus();
}

void Tfrmcons_historico_fornecedor::screenClosing()
{
    if (EmpresaInicial != 0)
        MudarEmpresaAtual(EmpresaInicial);
}

bool Tfrmcons_historico_fornecedor::escolherFornecedor()
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.indiceNome = QStringLiteral("IDXNOME_FORNECEDOR");
    pedido.indiceAlternativo = QStringLiteral("IDXFANTASIA_FORNECEDOR");
    RespostaPesquisa r;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        r = Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_fornecedor"), nullptr, true); });
    }
    if (!r.escolheu() || r.codigo <= 0)
        return false;
    fornecedor_ = r.codigo;
    FornecedorAtual = fornecedor_;
    return true;
}

void Tfrmcons_historico_fornecedor::trocarFornecedor()
{
    if (!escolherFornecedor()) {
        close();
        return;
    }
    AbrirParametrosEmpresa();
    CarregarHistorico();
    dbcontas_pagar->setFocus();
}

void Tfrmcons_historico_fornecedor::CarregarHistorico()
{
    AbrirBarraProgresso(0, QStringLiteral("Filtrando os Títulos do Fornecedor. Aguarde..."), true);
    db::Transaction tr(dm->Interbase);
    QString cnpjCpf;
    {
        db::Query q(tr, QStringLiteral("SELECT F.NOME, F.ENDERECO, F.BAIRRO, F.CEP, F.FONE, F.CNPJ_CPF, C.NOME CIDADE_NOME, "
                                       "C.ESTADO FROM FORNECEDOR F LEFT JOIN CIDADE C ON C.CADASTRO = F.CIDADE "
                                       "WHERE F.EMPRESA = :EMPRESA AND F.CADASTRO = :FORNECEDOR"));
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("FORNECEDOR", fornecedor_);
        q.open();
        const auto texto = [&q](const char* c) {
            const db::Field f = q.field(QLatin1String(c));
            return f.asString().trimmed();
        };
        if (!q.isEmpty()) {
            edtnome->setText(texto("NOME"));
            QStringList partes;
            for (const char* c : {"ENDERECO", "BAIRRO", "CEP", "CIDADE_NOME", "ESTADO"})
                if (!texto(c).isEmpty())
                    partes << texto(c);
            edtcidade->setText(partes.join(QLatin1Char(' ')));
            edtfone->setText(texto("FONE"));
            cnpjCpf = texto("CNPJ_CPF");
        }
    }
    const QList<FornecedorEmpresa> empresas =
        EmpresasHistoricoFornecedor(tr, EmpresaAtual, fornecedor_, ParametroAtivo(QStringLiteral("HISTORICO_FORNEC_MULTI_EMPRESA")),
                                    QStringLiteral("frmcons_historico_fornecedor"));
    titulos_ = TitulosHistoricoFornecedor(tr, empresas);
    notas_ = NotasHistoricoFornecedor(tr, empresas, cnpjCpf);
    pedidos_ = PedidosHistoricoFornecedor(tr, empresas);
    tr.commit();

    const QDate hoje = HojeEstacao();
    dbcontas_pagar->setRowCount(titulos_.size());
    QList<TituloHistorico> saldos;
    for (int i = 0; i < titulos_.size(); ++i) {
        const TituloPagar& t = titulos_[i];
        const int atraso = DiasAtrasoPagar(t, hoje);
        preencherHistoricoFornecedor(dbcontas_pagar, i,
                  {QString::number(t.empresa), t.chave.documento, QString::number(t.chave.numero),
                   QString::number(t.chave.seq), t.referencia, dataFornecedorTela(t.vencimento),
                   valorFornecedorTela(t.valor), atraso >= 1 ? QString::number(atraso) : QString(),
                   valorFornecedorTela(t.saldo), dataFornecedorTela(t.dataPagamento)},
                  CorTituloHistorico(t.saldo, t.vencimento, hoje));
        saldos.append({t.vencimento, t.saldo});
    }
    const TotaisTitulosHistorico idade = SomarTitulosHistorico(saldos, hoje);
    edttitulos_vencidos->setText(valorFornecedorTela(idade.atraso));
    edtvencer_30->setText(valorFornecedorTela(idade.vencer30));
    edtvencer_60->setText(valorFornecedorTela(idade.vencer60));
    edtvencer_mais_60->setText(valorFornecedorTela(idade.vencerMais60));
    edttotal->setText(valorFornecedorTela(idade.saldo));

    dbnota_fiscal->setRowCount(notas_.size());
    for (int i = 0; i < notas_.size(); ++i) {
        const NotaHistoricoFornecedor& n = notas_[i];
        preencherHistoricoFornecedor(dbnota_fiscal, i,
                  {QString::number(n.empresa), QString::number(n.nota), n.serie, dataFornecedorTela(n.emissao),
                   dataFornecedorTela(n.recebimento), n.cfop, n.finalidade, valorFornecedorTela(n.produtos),
                   valorFornecedorTela(n.total), valorFornecedorTela(n.frete), valorFornecedorTela(n.icms)});
    }
    dbpedido->setRowCount(pedidos_.size());
    for (int i = 0; i < pedidos_.size(); ++i) {
        const PedidoHistoricoFornecedor& p = pedidos_[i];
        preencherHistoricoFornecedor(dbpedido, i,
                  {QString::number(p.empresa), QString::number(p.numero), dataFornecedorTela(p.emissao),
                   valorFornecedorTela(p.total), p.contato});
    }
    const ComprasFornecedor c = ResumirComprasFornecedor(notas_);
    edtprimeira_compra->setText(dataFornecedorTela(c.primeira));
    edtmaior_fatura->setText(dataFornecedorTela(c.maior));
    edtvalor_maior_fatura->setText(valorFornecedorTela(c.valorMaior));
    edtultima_compra->setText(dataFornecedorTela(c.ultima));
    edtvalor_ultima_compra->setText(valorFornecedorTela(c.valorUltima));
    for (QTableWidget* g : {dbcontas_pagar, dbnota_fiscal, dbpedido})
        if (g->rowCount() > 0)
            g->setCurrentCell(0, 0);
    FecharBarraProgresso();
}

void Tfrmcons_historico_fornecedor::abrirDocumento(const DocumentoHistorico& d)
{
    // Closing the history gives back the company it was opened in.
    AbrirDocumentoHistorico(d, EmpresaInicial, formName(), windowTitle());
    FornecedorAtual = fornecedor_;
    activateWindow();
}

void Tfrmcons_historico_fornecedor::abrirTitulo()
{
    const int linha = dbcontas_pagar->currentRow();
    if (titulos_.isEmpty() || linha < 0) {
        MensagemAtencao(QStringLiteral("Não Existem Títulos a serem exibidos. Verifique..."));
        return;
    }
    const TituloPagar& t = titulos_[linha];
    DocumentoHistorico d;
    d.classe = ClasseTituloHistoricoPagar(t.chave.documento);
    d.empresa = t.empresa;
    d.numero = t.chave.numero;
    d.serie = t.chave.serie;
    d.tipo = t.chave.documento;
    d.sequencia = t.chave.seq;
    d.fornecedor = t.chave.fornecedor;
    abrirDocumento(d);
}

void Tfrmcons_historico_fornecedor::abrirPedido()
{
    const int linha = dbpedido->currentRow();
    if (pedidos_.isEmpty() || linha < 0) {
        MensagemAtencao(QStringLiteral("Não Existem Pedidos a serem exibidos. Verifique..."));
        return;
    }
    const PedidoHistoricoFornecedor& p = pedidos_[linha];
    DocumentoHistorico d;
    d.classe = QStringLiteral("Tfrmcons_historico_fornecedor_pedido_compra");
    d.empresa = p.empresa;
    d.numero = p.numero;
    d.fornecedor = p.fornecedor;
    abrirDocumento(d);
}

void Tfrmcons_historico_fornecedor::abrirNota()
{
    const int linha = dbnota_fiscal->currentRow();
    if (notas_.isEmpty() || linha < 0) {
        MensagemAtencao(QStringLiteral("Não Existem Notas Fiscais a serem exibidos. Verifique..."));
        return;
    }
    const NotaHistoricoFornecedor& n = notas_[linha];
    // A return invoice does not open here.
    if (n.finalidade != QLatin1String("Compra"))
        return;
    DocumentoHistorico d;
    d.classe = QStringLiteral("Tfrmmov_nota_fiscal_compra");
    d.empresa = n.empresa;
    d.numero = n.numero;
    d.fornecedor = n.fornecedor;
    d.editavel = true;
    abrirDocumento(d);
}

bool Tfrmcons_historico_fornecedor::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_F2) {
            trocarFornecedor();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier) && qobject_cast<QTableWidget*>(objeto))
            return true;
    }
    return ui::Screen::eventFilter(objeto, evento);
}
