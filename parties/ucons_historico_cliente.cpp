#include "parties/ucons_historico_cliente.h"

#include "frames/campos_dialogo.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uprogresso.h"
#include "parties/chamado_cliente.h"
#include "parties/ucons_cliente.h"
#include "printing/uimprimir_dos_cliente.h"
#include "services/sessao.h"
#include "services/funcoes_arquivo.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/db/sql_expr.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString tituloHistoricoCliente = QStringLiteral("Histórico do Cliente..: ");
const QString tipoSaidaHistorico = QStringLiteral("Saída  ");
const QString statusNotaHistorico = QStringLiteral("N.STATUS IN ('Faturada', 'NFE Autorizada')");

QString valorHistorico(double v)
{
    return os::formatNumber(v, 2);
}

QString dataHistorico(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString chaveNotaHistorico(int empresa, const QString& serie, int numero)
{
    return QStringLiteral("%1|%2|%3").arg(empresa).arg(serie.trimmed()).arg(numero);
}

QLineEdit* campoHistorico(QWidget* pai, const QString& nome, bool valor = false)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    if (valor)
        e->setAlignment(Qt::AlignRight);
    return e;
}

} // namespace

Tfrmcons_historico_cliente::Tfrmcons_historico_cliente(QWidget* parent)
    : ui::Screen(QStringLiteral("frmcons_historico_cliente"), parent)
{
    setWindowTitle(tituloHistoricoCliente);
    TituloTelaAtiva = windowTitle();

    auto* raiz = new QVBoxLayout(this);
    auto* cabecalho = new QGridLayout;
    edtnome = campoHistorico(this, QStringLiteral("edtnome"));
    edtendereco = campoHistorico(this, QStringLiteral("edtendereco"));
    edtfone = campoHistorico(this, QStringLiteral("edtfone"));
    memotivo_bloquear_venda = new QPlainTextEdit(this);
    memotivo_bloquear_venda->setObjectName(QStringLiteral("memotivo_bloquear_venda"));
    meobservacao = new QPlainTextEdit(this);
    meobservacao->setObjectName(QStringLiteral("meobservacao"));
    for (QPlainTextEdit* m : {memotivo_bloquear_venda, meobservacao}) {
        m->setReadOnly(true);
        m->setMaximumHeight(48);
    }
    cabecalho->addWidget(new QLabel(QStringLiteral("Razão Social / Nome do Cliente"), this), 0, 0);
    cabecalho->addWidget(new QLabel(QStringLiteral("Cidade"), this), 0, 1);
    cabecalho->addWidget(new QLabel(QStringLiteral("Fone"), this), 0, 2);
    cabecalho->addWidget(edtnome, 1, 0);
    cabecalho->addWidget(edtendereco, 1, 1);
    cabecalho->addWidget(edtfone, 1, 2);
    cabecalho->addWidget(new QLabel(QStringLiteral("Motivo Bloqueio Venda"), this), 2, 0);
    cabecalho->addWidget(new QLabel(QStringLiteral("Observação"), this), 2, 1, 1, 2);
    cabecalho->addWidget(memotivo_bloquear_venda, 3, 0);
    cabecalho->addWidget(meobservacao, 3, 1, 1, 2);
    cabecalho->setColumnStretch(0, 3);
    cabecalho->setColumnStretch(1, 4);
    cabecalho->setColumnStretch(2, 1);
    raiz->addLayout(cabecalho);

    pc = new QTabWidget(this);
    pc->setObjectName(QStringLiteral("pc"));
    raiz->addWidget(pc, 1);

    // " Vendas ": invoices and orders, each with its total.
    const auto paginaComTotal = [this](QTableView*& lista, const QString& nomeLista, QLineEdit*& total,
                                       const QString& nomeTotal) {
        auto* pagina = new QWidget(this);
        auto* v = new QVBoxLayout(pagina);
        lista = grade(pagina, nomeLista);
        v->addWidget(lista, 1);
        auto* linha = new QHBoxLayout;
        linha->addStretch();
        linha->addWidget(new QLabel(QStringLiteral("T.O.T.A.L ==>"), pagina));
        total = campoHistorico(pagina, nomeTotal, true);
        total->setMaximumWidth(140);
        linha->addWidget(total);
        v->addLayout(linha);
        return pagina;
    };
    pcvendas = new QTabWidget(this);
    pcvendas->setObjectName(QStringLiteral("pcvendas"));
    pcvendas->addTab(paginaComTotal(dbnota_fiscal, QStringLiteral("dbnota_fiscal"), edttotal_nota,
                                    QStringLiteral("edttotal_nota")),
                     QStringLiteral(" Nota Fiscal "));
    pcvendas->addTab(paginaComTotal(dbpedido, QStringLiteral("dbpedido"), edttotal_pedido,
                                    QStringLiteral("edttotal_pedido")),
                     QStringLiteral(" Pedido de Venda "));
    pc->addTab(pcvendas, QStringLiteral(" Vendas "));

    auto* financeiro = new QWidget(this);
    auto* vf = new QVBoxLayout(financeiro);
    auto* btncontas = new QPushButton(QStringLiteral("Contas a Receber"), financeiro);
    btncontas->setFocusPolicy(Qt::NoFocus);
    vf->addWidget(btncontas);
    dbcontas_receber = grade(financeiro, QStringLiteral("dbcontas_receber"));
    vf->addWidget(dbcontas_receber, 3);
    auto* btncheques = new QPushButton(QStringLiteral(" Cheques Recebidos "), financeiro);
    btncheques->setFocusPolicy(Qt::NoFocus);
    vf->addWidget(btncheques);
    dbcheque_recebido = grade(financeiro, QStringLiteral("dbcheque_recebido"));
    vf->addWidget(dbcheque_recebido, 2);
    pc->addTab(financeiro, QStringLiteral(" Financeiro "));

    auto* resumo = new QWidget(this);
    auto* hr = new QHBoxLayout(resumo);
    auto* compras = new QFormLayout;
    edtprimeira_compra = campoHistorico(resumo, QStringLiteral("edtprimeira_compra"));
    edtmaior_fatura = campoHistorico(resumo, QStringLiteral("edtmaior_fatura"));
    edtvalor_maior_fatura = campoHistorico(resumo, QStringLiteral("edtvalor_maior_fatura"), true);
    edtultima_compra = campoHistorico(resumo, QStringLiteral("edtultima_compra"));
    edtvalor_ultima_compra = campoHistorico(resumo, QStringLiteral("edtvalor_ultima_compra"), true);
    compras->addRow(QStringLiteral("1º Compra"), edtprimeira_compra);
    compras->addRow(QStringLiteral("Maior Fatura"), edtmaior_fatura);
    compras->addRow(QStringLiteral("Valor"), edtvalor_maior_fatura);
    compras->addRow(QStringLiteral("Última Compra"), edtultima_compra);
    compras->addRow(QStringLiteral("Valor"), edtvalor_ultima_compra);
    hr->addLayout(compras);
    auto* financas = new QFormLayout;
    edttitulos_vencidos = campoHistorico(resumo, QStringLiteral("edttitulos_vencidos"), true);
    edtvencer_30 = campoHistorico(resumo, QStringLiteral("edtvencer_30"), true);
    edtvencer_60 = campoHistorico(resumo, QStringLiteral("edtvencer_60"), true);
    edtvencer_mais_60 = campoHistorico(resumo, QStringLiteral("edtvencer_mais_60"), true);
    edtcheques_recebidos = campoHistorico(resumo, QStringLiteral("edtcheques_recebidos"), true);
    edttotal_geral = campoHistorico(resumo, QStringLiteral("edttotal_geral"), true);
    financas->addRow(QStringLiteral("Títulos Vencidos ==>"), edttitulos_vencidos);
    financas->addRow(QStringLiteral("A Vencer 30 Dias ==>"), edtvencer_30);
    financas->addRow(QStringLiteral("A Vencer 60 Dias ==>"), edtvencer_60);
    financas->addRow(QStringLiteral("A Vencer + 60 Dias ==>"), edtvencer_mais_60);
    financas->addRow(QStringLiteral("Cheques Recebidos ==>"), edtcheques_recebidos);
    financas->addRow(QStringLiteral("T.O.T.A.L ==>"), edttotal_geral);
    hr->addLayout(financas);
    auto* grupoEbct = new QGroupBox(QStringLiteral(" EBCT "), resumo);
    auto* ve = new QVBoxLayout(grupoEbct);
    dbebct = grade(grupoEbct, QStringLiteral("dbebct"));
    ve->addWidget(dbebct);
    hr->addWidget(grupoEbct, 1);
    pc->addTab(resumo, QStringLiteral("Resumo Financeiro"));

    auto* botoes = new QHBoxLayout;
    const QList<QPushButton*> b = BotoesReceber(this, botoes,
                                                {{QStringLiteral("Cadastro"), QStringLiteral("btncadastro")},
                                                 {QStringLiteral("&Imprimir"), QStringLiteral("btnimprimir")},
                                                 {QStringLiteral("S.A.C."), QStringLiteral("btnsac")},
                                                 {QStringLiteral("Associados"), QStringLiteral("btnassociado")},
                                                 {QStringLiteral("Tabela"), QStringLiteral("btntabela")}});
    btncadastro = b[0];
    btnimprimir = b[1];
    btnsac = b[2];
    btnassociado = b[3];
    btntabela = b[4];
    botoes->addStretch();
    raiz->addLayout(botoes);
    connect(btncadastro, &QPushButton::clicked, this, [this] { btncadastroClick(); });
    connect(btnimprimir, &QPushButton::clicked, this, [this] { btnimprimirClick(); });
    connect(btnsac, &QPushButton::clicked, this, [this] { btnsacClick(); });
    connect(btnassociado, &QPushButton::clicked, this, [this] { btnassociadoClick(); });
    connect(btntabela, &QPushButton::clicked, this, [this] { btntabelaClick(); });
    keys().addAction({Qt::Key_F2, Qt::NoModifier, [this] { trocarCliente(); }, true, {}});

    trgeral = std::make_unique<db::Transaction>(dm->Interbase, db::readCommittedNoWait());
    const auto consulta = [this] { return std::make_unique<db::Query>(*trgeral); };
    qrcliente = consulta();
    qrnota = consulta();
    qrpedido = consulta();
    qrcheque_recebido = consulta();
    qrebct = consulta();
    qrreceber = consulta();

    qrnota->addCalculatedField(QStringLiteral("NUMERO_PEDIDO"), db::FieldType::VarChar, 50);
    qrnota->onCalcFields = [this](db::RecordSet& r) {
        const QString tipo = r.field(QStringLiteral("TIPO_NF")).asString();
        QString pedidos;
        if (tipo == tipoSaidaHistorico)
            pedidos = JuntarNumerosPedido(pedidosNota_.value(chaveNotaHistorico(
                r.field(QStringLiteral("EMPRESA")).asInt(), r.field(QStringLiteral("SERIE")).asString(),
                r.field(QStringLiteral("NUMERO")).asInt())));
        else
            pedidos = r.field(QStringLiteral("NOTA_ENTRADA")).asString().trimmed();
        r.field(QStringLiteral("NUMERO_PEDIDO")).setString(pedidos.left(50));
    };
    qrpedido->addCalculatedField(QStringLiteral("TOTAL"), db::FieldType::Double);
    qrpedido->addCalculatedField(QStringLiteral("STATUS"), db::FieldType::VarChar, 10);
    qrpedido->onCalcFields = [](db::RecordSet& r) {
        const SituacaoPedidoHistorico s = CalcularSituacaoPedido(
            r.field(QStringLiteral("P_STATUS")).asString(), r.field(QStringLiteral("I_QUANTIDADE")).asDouble(),
            r.field(QStringLiteral("I_QUANTIDADE_FATURADA")).asDouble(),
            r.field(QStringLiteral("TOTAL_PEDIDO")).asDouble(), r.field(QStringLiteral("TOTAL_FATURADO")).asDouble());
        r.field(QStringLiteral("STATUS")).setString(s.status.left(10));
        r.field(QStringLiteral("TOTAL")).setDouble(s.total);
    };
    qrreceber->addCalculatedField(QStringLiteral("DIAS_ATRAZO"), db::FieldType::Integer);
    qrreceber->onCalcFields = [](db::RecordSet& r) {
        r.field(QStringLiteral("DIAS_ATRAZO"))
            .setValue(DiasAtrasoTitulo(r.field(QStringLiteral("SALDO")).asDouble(),
                                       r.field(QStringLiteral("VENCIMENTO")).asDate(),
                                       r.field(QStringLiteral("DATA_RECEBIMENTO")).asDate(), HojeEstacao()));
    };

    ligarGrade(dbnota_fiscal, *qrnota,
               {ColunaHistorico("EMPRESA", "Empresa", 55), ColunaHistorico("SERIE", "Série", 45),
                ColunaHistorico("NUMERO", "Número", 70), ColunaHistorico("EMISSAO", "Emissão", 85),
                ColunaHistorico("NUMERO_PEDIDO", "Nr. Pedido", 160),
                ColunaHistorico("NATUREZA_OPERACAO", "CFOP", 60), ColunaHistorico("TOTAL", "Total", 110, ",0.00"),
                ColunaHistorico("TIPO_NF", "Tipo NF", 70)});
    ligarGrade(dbpedido, *qrpedido,
               {ColunaHistorico("EMPRESA", "Empresa", 55), ColunaHistorico("NUMERO", "Número", 70),
                ColunaHistorico("EMISSAO", "Emissão", 85),
                ColunaHistorico("VALOR_ADIANTAMENTO", "Adiantamento", 100, ",0.00"),
                ColunaHistorico("TOTAL", "Total", 110, ",0.00"), ColunaHistorico("STATUS", "Status", 80),
                ColunaHistorico("NUMERO_PEDIDO", "Ordem Compra", 110),
                ColunaHistorico("P_NUMERO_CARGA", "Número da Carga", 110),
                ColunaHistorico("P_NUMERO_ORDEM_PRODUCAO", "Ordem Produção", 110)});
    ligarGrade(dbcheque_recebido, *qrcheque_recebido,
               {ColunaHistorico("EMPRESA", "Empresa", 55), ColunaHistorico("EMISSAO", "Emissão", 85),
                ColunaHistorico("VENCIMENTO", "Vencimento", 85), ColunaHistorico("VALOR", "Valor", 110, ",0.00"),
                ColunaHistorico("NUMERO_CHEQUE", "Nr. Cheque", 100), ColunaHistorico("STATUS", "Status", 90)});
    ligarGrade(dbebct, *qrebct,
               {ColunaHistorico("EMPRESA", "Empresa", 55), ColunaHistorico("NUMERO_EBCT", "Nr. EBCT", 120),
                ColunaHistorico("EMISSAO", "Emissão", 85), ColunaHistorico("VOLUME", "Volume", 70, ",0.00"),
                ColunaHistorico("TOTAL", "Total", 100, ",0.00")});
    ligarGrade(dbcontas_receber, *qrreceber,
               {ColunaHistorico("EMPRESA", "Empresa", 55), ColunaHistorico("DOCUMENTO", "Doc.", 40),
                ColunaHistorico("NUMERO", "Número", 70), ColunaHistorico("SEQ", "Parc.", 40),
                ColunaHistorico("VENCIMENTO", "Vecto", 85), ColunaHistorico("VALOR", "Valor", 100, ",0.00"),
                ColunaHistorico("DIAS_ATRAZO", "Atraso", 55), ColunaHistorico("SALDO", "Saldo", 100, ",0.00"),
                ColunaHistorico("DATA_RECEBIMENTO", "Pagto", 85), ColunaHistorico("BOLETO_NUMERO", "Nº Boleto", 90),
                ColunaHistorico("BOLETO_LOTE", "Lote Boleto", 75),
                ColunaHistorico("REFERENCIA", "Referência", 150), ColunaHistorico("OBSERVACAO", "Observação", 200)});
    modelos_.value(dbcontas_receber)->setRowForeground([this](int linha) {
        const auto* m = modelos_.value(dbcontas_receber);
        return CorTituloHistorico(m->value(linha, QStringLiteral("SALDO")).toDouble(),
                                  m->value(linha, QStringLiteral("VENCIMENTO")).toDate(), HojeEstacao());
    });
    modelos_.value(dbcheque_recebido)->setRowForeground([this](int linha) {
        return CorChequeHistorico(modelos_.value(dbcheque_recebido)->value(linha, QStringLiteral("STATUS")).toString());
    });
    connect(dbcontas_receber->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int secao) {
        dbcontas_receberTitleClick(modelos_.value(dbcontas_receber)->column(secao).field);
    });

    imprimirFichaPreenchida = [this] {
        if (frmimprimir_dos_cliente)
            return frmimprimir_dos_cliente->btnficha_preencherClick();
        Tfrmimprimir_dos_cliente impressao(this);
        impressao.btnficha_preencherClick();
    };
    resize(1100, 660);
}

Tfrmcons_historico_cliente::~Tfrmcons_historico_cliente() = default;

QTableView* Tfrmcons_historico_cliente::grade(QWidget* pai, const QString& nome)
{
    auto* g = new QTableView(pai);
    g->setObjectName(nome);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(g, &QTableView::doubleClicked, this, [this, g] { abrirLinha(g); });
    return g;
}

void Tfrmcons_historico_cliente::ligarGrade(QTableView* g, db::Query& dados, const QList<ui::ColumnSpec>& colunas)
{
    auto* modelo = new ui::DataTableModel(dados, g);
    modelo->setColumns(colunas);
    modelo->setupView(g);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    modelos_.insert(g, modelo);
}

void Tfrmcons_historico_cliente::screenShown()
{
    if (primeiraExibicao_) {
        primeiraExibicao_ = false;
        EmpresaInicial = EmpresaAtual;
        // A history opened inside another one gives it its company back on closing.
        empresaLogadaAnterior_ = EmpresaLogadaHistorico;
        EmpresaLogadaHistorico = EmpresaInicial;
    }
    if (!selecionarClienteHistorico(false))
        return;
    abrirCliente();
    if (ConsultaHistoricoAutomatica)
        verificarAtrasoAutomatico();
}

bool Tfrmcons_historico_cliente::selecionarClienteHistorico(bool associados)
{
    if (ClienteAtual > 0 && !associados)
        return true;
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.indiceNome = QStringLiteral("IDXNOME_CLIENTE");
    pedido.indiceAlternativo = QStringLiteral("IDXFANTASIA_CLIENTE");
    if (associados) {
        pedido.filtro.condicoes << CondicaoPesquisa{QStringLiteral("EMPRESA"), QStringLiteral("="), EmpresaAtual}
                                << CondicaoPesquisa{QStringLiteral("ASSOCIADO"), QStringLiteral("="), ClienteAtual};
    }
    RespostaPesquisa r;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        r = Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_cliente"), nullptr, true); });
    }
    TituloTelaAtiva = windowTitle();
    if (r.codigo == 0) {
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return false;
    }
    ClienteAtual = r.codigo;
    return true;
}

void Tfrmcons_historico_cliente::abrirCliente()
{
    AbrirParametrosEmpresa();
    trgeral->ensureActive();
    OrdemTitulos = OrdemTitulosInicial;
    qrcliente->close();
    qrcliente->setSql(QStringLiteral("SELECT CADASTRO, NOME, CNPJ_CPF, FONE, MOTIVO_BLOQUEAR_VENDA, OBSERVACAO, "
                                     "%1 AS ENDERECO FROM CLIENTE WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO")
                          .arg(db::joinedText({QStringLiteral("ENDERECO"), QStringLiteral("BAIRRO"), QStringLiteral("CEP"),
                                               QStringLiteral("CIDADE"), QStringLiteral("ESTADO")})));
    qrcliente->setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    qrcliente->setInt(QStringLiteral("CADASTRO"), ClienteAtual);
    qrcliente->open();
    edtnome->setText(qrcliente->field(QStringLiteral("NOME")).asString());
    edtendereco->setText(qrcliente->field(QStringLiteral("ENDERECO")).asString());
    edtfone->setText(qrcliente->field(QStringLiteral("FONE")).asString());
    memotivo_bloquear_venda->setPlainText(qrcliente->field(QStringLiteral("MOTIVO_BLOQUEAR_VENDA")).asString());
    meobservacao->setPlainText(qrcliente->field(QStringLiteral("OBSERVACAO")).asString());
    CarregarHistorico();
}

void Tfrmcons_historico_cliente::CarregarHistorico()
{
    trgeral->ensureActive();
    AbrirBarraProgresso(0, QStringLiteral("Filtrando as Notas do Cliente. Aguarde..."), true);
    const auto passo = [](const char* texto) { AvancarBarraProgresso(0, QString::fromUtf8(texto)); };
    empresasListadas = EmpresasHistoricoCliente(*trgeral, EmpresaAtual, ClienteAtual,
                                                ParametroAtivo(QStringLiteral("HISTORICO_CLIENTE_MULTI_EMPRESA")));
    const auto preparar = [this](db::Query& q, const QString& sql) {
        q.close();
        q.setSql(sql);
        q.setInt(QStringLiteral("CLIENTE"), ClienteAtual);
        VincularEmpresasHistorico(q, empresasListadas);
    };

    // Invoices: the order numbers of every listed invoice come from one read.
    const QString cnpjCpf = qrcliente->field(QStringLiteral("CNPJ_CPF")).asString().trimmed();
    pedidosNota_.clear();
    {
        db::Query itens(*trgeral);
        preparar(itens, QStringLiteral("SELECT DISTINCT I.EMPRESA, I.SERIE, I.NUMERO, I.PEDIDO_NUMERO FROM IT_NOTA I "
                                       "JOIN NOTA N ON N.EMPRESA = I.EMPRESA AND N.SERIE = I.SERIE AND "
                                       "N.NUMERO = I.NUMERO WHERE N.CLIENTE = :CLIENTE AND ") +
                            statusNotaHistorico + CondicaoEmpresasHistorico(QStringLiteral("N.EMPRESA"), empresasListadas) +
                            QStringLiteral(" AND I.PEDIDO_NUMERO IS NOT NULL "
                                           "ORDER BY I.EMPRESA, I.SERIE, I.NUMERO, I.PEDIDO_NUMERO"));
        itens.open();
        for (itens.first(); !itens.eof(); itens.next())
            pedidosNota_[chaveNotaHistorico(itens.field(0).asInt(), itens.field(1).asString(), itens.field(2).asInt())]
                << itens.field(3).asString();
    }
    QString sqlNota = QStringLiteral(
        "SELECT N.EMPRESA, CAST(N.SERIE AS VARCHAR(5)) AS SERIE, N.NUMERO, N.CLIENTE, CAST(N.EMISSAO AS DATE) AS EMISSAO, "
        "CAST(N.DATA_SAIDA AS DATE) AS DATA_SAIDA, "
        "N.NATUREZA_OPERACAO, N.TOTAL, CAST('Saída  ' AS VARCHAR(7)) AS TIPO_NF, "
        "O.GERA_FATURAMENTO_OPERACIONAL, CAST(NULL AS VARCHAR(50)) AS NOTA_ENTRADA FROM NOTA N "
        "LEFT JOIN NATUREZA_OPERACAO O ON O.EMPRESA = N.EMPRESA AND O.CADASTRO = N.NATUREZA_OPERACAO "
        "WHERE N.CLIENTE = :CLIENTE AND ") + statusNotaHistorico +
        CondicaoEmpresasHistorico(QStringLiteral("N.EMPRESA"), empresasListadas);
    // A customer without a tax id has no purchase invoices of its own.
    if (!cnpjCpf.isEmpty())
        sqlNota += QStringLiteral(
            " UNION SELECT E.EMPRESA, E.SERIE, E.NUMERO, E.FORNECEDOR, CAST(E.EMISSAO AS DATE), CAST(E.RECEBIMENTO AS DATE), "
            "E.NATUREZA, "
            "E.TOTAL, 'Entrada', O.GERA_FATURAMENTO_OPERACIONAL, CAST(E.NOTA AS VARCHAR(50)) FROM ENTRADA E "
            "LEFT JOIN NATUREZA_OPERACAO O ON O.EMPRESA = E.EMPRESA AND O.CADASTRO = E.NATUREZA "
            "WHERE E.CNPJ_CPF_FORNECEDOR = :CNPJ_CPF") +
            CondicaoEmpresasHistorico(QStringLiteral("E.EMPRESA"), empresasListadas);
    sqlNota += QStringLiteral(" ORDER BY 5 DESC");
    preparar(*qrnota, sqlNota);
    if (!cnpjCpf.isEmpty())
        qrnota->setString(QStringLiteral("CNPJ_CPF"), cnpjCpf);
    qrnota->open();

    passo("Calculando os Totais das Notas. Aguarde...");
    // The billed invoices of natures that count as billing: the total and the purchase summary.
    totalNotas = 0;
    QDate primeira, ultima, maior;
    double valorUltima = 0, valorMaior = 0;
    bool temMaior = false;
    for (qrnota->first(); !qrnota->eof(); qrnota->next()) {
        if (qrnota->field(QStringLiteral("TIPO_NF")).asString() != tipoSaidaHistorico ||
            qrnota->field(QStringLiteral("GERA_FATURAMENTO_OPERACIONAL")).asString() != QStringLiteral("2"))
            continue;
        const double total = qrnota->field(QStringLiteral("TOTAL")).asDouble();
        const QDate emissao = qrnota->field(QStringLiteral("EMISSAO")).asDate();
        totalNotas += total;
        if (!primeira.isValid() || emissao < primeira)
            primeira = emissao;
        if (!ultima.isValid() || emissao > ultima) {
            ultima = emissao;
            valorUltima = total;
        }
        if (!temMaior || total > valorMaior) {
            temMaior = true;
            maior = emissao;
            valorMaior = total;
        }
    }
    qrnota->first();
    edttotal_nota->setText(valorHistorico(totalNotas));
    // Blank when the customer bought nothing: never the previous customer's figures.
    edtprimeira_compra->setText(primeira.isValid() ? dataHistorico(primeira) : QString());
    edtmaior_fatura->setText(dataHistorico(maior));
    edtvalor_maior_fatura->setText(valorHistorico(valorMaior));
    edtultima_compra->setText(ultima.isValid() ? dataHistorico(ultima) : QString());
    edtvalor_ultima_compra->setText(ultima.isValid() ? valorHistorico(valorUltima) : QString());

    passo("Filtrando os Pedidos do Cliente. Aguarde...");
    preparar(*qrpedido,
             QStringLiteral(
                 "SELECT P.EMPRESA, P.NUMERO, P.CLIENTE, CAST(P.EMISSAO AS DATE) AS EMISSAO, P.NUMERO_PEDIDO, "
                 "SUM(I.QUANTIDADE) AS I_QUANTIDADE, SUM(I.QUANTIDADE_FATURADA) AS I_QUANTIDADE_FATURADA, "
                 "SUM(I.QUANTIDADE_FATURADA * I.VALOR) AS TOTAL_FATURADO, SUM(I.QUANTIDADE * I.VALOR) AS TOTAL_PEDIDO, "
                 "COALESCE((SELECT SUM(A.VALOR) FROM ADIANTAMENTO_RECEBIMENTO A WHERE A.EMPRESA = P.EMPRESA "
                 "AND A.NUMERO_PEDIDO_VENDA = P.NUMERO), 0) AS VALOR_ADIANTAMENTO, "
                 "P.STATUS AS P_STATUS, P.NUMERO_CARGA AS P_NUMERO_CARGA, "
                 "P.NUMERO_ORDEM_PRODUCAO AS P_NUMERO_ORDEM_PRODUCAO FROM PEDIDO_VENDA P "
                 "LEFT JOIN IT_PEDIDO_VENDA I ON I.EMPRESA = P.EMPRESA AND I.NUMERO = P.NUMERO "
                 "WHERE P.CLIENTE = :CLIENTE") +
                 CondicaoEmpresasHistorico(QStringLiteral("P.EMPRESA"), empresasListadas) +
                 QStringLiteral(" GROUP BY P.EMPRESA, P.NUMERO, P.CLIENTE, P.EMISSAO, P.NUMERO_PEDIDO, P.STATUS, "
                                "P.NUMERO_CARGA, P.NUMERO_ORDEM_PRODUCAO ORDER BY P.EMISSAO, P.EMPRESA, P.NUMERO DESC"));
    dbpedido->setUpdatesEnabled(false);
    qrpedido->open();
    passo("Calculando os Totais dos Pedidos. Aguarde...");
    totalPedidos = 0;
    for (qrpedido->first(); !qrpedido->eof(); qrpedido->next())
        totalPedidos += qrpedido->field(QStringLiteral("TOTAL_PEDIDO")).asDouble();
    qrpedido->first();
    dbpedido->setUpdatesEnabled(true);
    edttotal_pedido->setText(valorHistorico(totalPedidos));

    passo("Filtrando os Cheques do Cliente. Aguarde...");
    preparar(*qrcheque_recebido,
             QStringLiteral("SELECT EMPRESA, NUMERO, CLIENTE, CAST(EMISSAO AS DATE) AS EMISSAO, "
                            "CAST(VENCIMENTO AS DATE) AS VENCIMENTO, VALOR, NUMERO_CHEQUE, STATUS "
                            "FROM CHEQUE_RECEBIDO WHERE CLIENTE = :CLIENTE AND STATUS IN "
                            "('Pendente', 'Depósito', 'Baixado', 'Repassado', 'Devolvido')") +
                 CondicaoEmpresasHistorico(QStringLiteral("EMPRESA"), empresasListadas) +
                 QStringLiteral(" ORDER BY EMPRESA, VENCIMENTO DESC"));
    qrcheque_recebido->open();
    passo("Calculando os Totais dos Cheques. Aguarde...");
    totalCheques = 0;
    for (qrcheque_recebido->first(); !qrcheque_recebido->eof(); qrcheque_recebido->next())
        if (qrcheque_recebido->field(QStringLiteral("STATUS")).asString() != QStringLiteral("Devolvido"))
            totalCheques += qrcheque_recebido->field(QStringLiteral("VALOR")).asDouble();
    qrcheque_recebido->first();

    passo("Filtrando os EBCTs do Cliente. Aguarde...");
    preparar(*qrebct, QStringLiteral("SELECT EMPRESA, NUMERO, CLIENTE, CAST(EMISSAO AS DATE) AS EMISSAO, NUMERO_EBCT, VOLUME, TOTAL "
                                     "FROM EBCT "
                                     "WHERE CLIENTE = :CLIENTE") +
                          CondicaoEmpresasHistorico(QStringLiteral("EMPRESA"), empresasListadas) +
                          QStringLiteral(" ORDER BY EMPRESA, EMISSAO DESC"));
    qrebct->open();

    passo("Filtrando os Titulos do Cliente. Aguarde...");
    // OrdemTitulos is one of the program's own ORDER BY texts.
    preparar(*qrreceber,
             QStringLiteral("SELECT EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, CAST(EMISSAO AS DATE) AS EMISSAO, "
                            "CAST(VENCIMENTO AS DATE) AS VENCIMENTO, VALOR, CAST(DATA_RECEBIMENTO AS DATE) AS DATA_RECEBIMENTO, "
                            "VALOR_RECEBIDO, SALDO, JUROS_RECEBIDO, DESCONTO_CONCEDIDO, CONTA, "
                            "SELECIONA_REGISTRO, REFERENCIA, TAXA_JUROS_MENSAL, BOLETO_NUMERO, BOLETO_LOTE, OBSERVACAO "
                            "FROM RECEBER WHERE CLIENTE = :CLIENTE") +
                 CondicaoEmpresasHistorico(QStringLiteral("EMPRESA"), empresasListadas) + QLatin1Char(' ') +
                 OrdemTitulos);
    marcarTituloOrdem();
    dbcontas_receber->setUpdatesEnabled(false);
    qrreceber->open();
    passo("Calculando os Totais dos Titulos. Aguarde...");
    QList<TituloHistorico> titulos;
    for (qrreceber->first(); !qrreceber->eof(); qrreceber->next())
        titulos << TituloHistorico{qrreceber->field(QStringLiteral("VENCIMENTO")).asDate(),
                                   qrreceber->field(QStringLiteral("SALDO")).asDouble()};
    qrreceber->first();
    dbcontas_receber->setUpdatesEnabled(true);
    totaisTitulos = SomarTitulosHistorico(titulos, HojeEstacao());
    TotalAtraso = totaisTitulos.atraso;
    TotalSaldo = totaisTitulos.saldo;
    edttitulos_vencidos->setText(valorHistorico(totaisTitulos.atraso));
    edtvencer_30->setText(valorHistorico(totaisTitulos.vencer30));
    edtvencer_60->setText(valorHistorico(totaisTitulos.vencer60));
    edtvencer_mais_60->setText(valorHistorico(totaisTitulos.vencerMais60));
    edtcheques_recebidos->setText(valorHistorico(totalCheques));
    edttotal_geral->setText(valorHistorico(TotalSaldo - totalCheques));

    if (frmbarra_progresso)
        frmbarra_progresso->fechar();
    pc->setFocus(Qt::OtherFocusReason);
}

void Tfrmcons_historico_cliente::verificarAtrasoAutomatico()
{
    if (!(TotalAtraso > 0)) {
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    ui::MessageRequest pergunta;
    pergunta.caption = QStringLiteral(" A T E N Ç Ã O    !  !  !");
    pergunta.text = QStringLiteral("O cliente ") + qrcliente->field(QStringLiteral("NOME")).asString() +
                    QStringLiteral(",\nPossui  R$ ") + valorHistorico(TotalAtraso) +
                    QStringLiteral("  em atraso e R$ ") + valorHistorico(TotalSaldo) +
                    QStringLiteral(" em saldo a receber.\nDesejas consultar todo o histórico do cliente ?");
    pergunta.icon = ui::Icon::Question;
    pergunta.buttons = {{ui::Button::Yes, QStringLiteral("&Sim")}, {ui::Button::No, QStringLiteral("&Não")}};
    pergunta.defaultButton = ui::Button::Yes;
    pergunta.escapeButton = ui::Button::No;
    if (ui::dialogService().message(pergunta) != ui::Button::Yes)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void Tfrmcons_historico_cliente::abrirLinha(QTableView* lista)
{
    struct Vazia {
        QTableView* lista;
        const char* mensagem;
    };
    const Vazia vazias[] = {
        {dbnota_fiscal, "Não Existem Notas Fiscais a serem exibidos. Verifique..."},
        {dbpedido, "Não Existem Pedidos a serem exibidos. Verifique..."},
        {dbcheque_recebido, "Não Existem Cheques Recebidos a serem exibidos. Verifique..."},
        {dbebct, "Não Existem EBCT'S a serem exibidos. Verifique..."},
        {dbcontas_receber, "Não Existem Títulos a serem exibidos. Verifique..."},
    };
    db::Query* q = lista == dbnota_fiscal         ? qrnota.get()
                   : lista == dbpedido            ? qrpedido.get()
                   : lista == dbcheque_recebido   ? qrcheque_recebido.get()
                   : lista == dbebct              ? qrebct.get()
                   : lista == dbcontas_receber    ? qrreceber.get()
                                                  : nullptr;
    if (!q)
        return;
    if (!q->isActive() || q->isEmpty()) {
        for (const Vazia& v : vazias)
            if (v.lista == lista)
                MensagemAtencao(QString::fromUtf8(v.mensagem));
        return;
    }
    const auto inteiro = [q](const char* campo) { return q->field(QString::fromLatin1(campo)).asInt(); };
    DocumentoHistorico d;
    d.empresa = inteiro("EMPRESA");
    d.numero = inteiro("NUMERO");
    d.cliente = ClienteAtual;
    if (lista == dbnota_fiscal) {
        if (q->field(QStringLiteral("TIPO_NF")).asString() == tipoSaidaHistorico) {
            d.classe = QStringLiteral("Tfrmcons_historico_cliente_nota_fiscal");
            d.serie = q->field(QStringLiteral("SERIE")).asString().trimmed();
            d.serieInformada = true;
            d.cliente = inteiro("CLIENTE");
        } else {
            d.classe = QStringLiteral("Tfrmmov_nota_fiscal_compra");
            d.fornecedor = inteiro("CLIENTE");
            d.cliente = 0;
            d.editavel = true;
        }
    } else if (lista == dbpedido) {
        d.classe = QStringLiteral("Tfrmcons_historico_cliente_pedido_venda");
    } else if (lista == dbcheque_recebido) {
        d.classe = QStringLiteral("Tfrmcons_historico_cliente_cheque_recebido");
    } else if (lista == dbebct) {
        d.classe = QStringLiteral("Tfrmcons_historico_cliente_ebct");
    } else {
        d.classe = QStringLiteral("Tfrmcons_historico_cliente_contas_receber");
        d.tipo = q->field(QStringLiteral("DOCUMENTO")).asString();
        d.serie = q->field(QStringLiteral("SERIE")).asString();
        d.sequencia = inteiro("SEQ");
    }
    AbrirDocumentoHistorico(d, EmpresaInicial, TelaHistoricoCliente, windowTitle());
    TituloTelaAtiva = windowTitle();
}

void Tfrmcons_historico_cliente::marcarTituloOrdem()
{
    // The title that gives the order of the list stands out in blue.
    ui::DataTableModel* m = modelos_.value(dbcontas_receber);
    const QString campo = CampoOrdemTitulosHistorico(OrdemTitulos);
    for (int i = 0; i < m->columnCount(); ++i)
        m->setHeaderForeground(i, m->column(i).field == campo ? QColor(Qt::blue) : QColor());
}

void Tfrmcons_historico_cliente::dbcontas_receberTitleClick(const QString& campo)
{
    if (campo == QStringLiteral("DIAS_ATRAZO") || campo == QStringLiteral("SALDO"))
        return;
    OrdemTitulos = OrdemTitulosHistorico(campo, OrdemTitulos);
    CarregarHistorico();
}

void Tfrmcons_historico_cliente::abrirVisaoCliente(const QString& classe)
{
    DocumentoHistorico d;
    d.classe = classe;
    d.empresa = EmpresaAtual;
    d.cliente = ClienteAtual;
    AbrirDocumentoHistorico(d, EmpresaInicial, TelaHistoricoCliente, windowTitle());
}

void Tfrmcons_historico_cliente::btncadastroClick()
{
    abrirVisaoCliente(QStringLiteral("Tfrmcons_historico_cliente_cadastro"));
}

void Tfrmcons_historico_cliente::btnimprimirClick()
{
    RestaurarTelaAtiva restaurar{windowTitle()};
    if (imprimirFichaPreenchida)
        imprimirFichaPreenchida();
}

void Tfrmcons_historico_cliente::btnsacClick()
{
    const int cliente = ClienteAtual;
    AbrirChamadoCliente(cliente, 0, 0);
    ClienteAtual = cliente;
    TituloTelaAtiva = windowTitle();
}

void Tfrmcons_historico_cliente::btntabelaClick()
{
    abrirVisaoCliente(QStringLiteral("Tfrmcons_historico_cliente_lista_tabela_preco"));
}

void Tfrmcons_historico_cliente::btnassociadoClick()
{
    if (!selecionarClienteHistorico(true))
        return;
    abrirCliente();
}

void Tfrmcons_historico_cliente::trocarCliente()
{
    ClienteAtual = 0;
    if (!selecionarClienteHistorico(false))
        return;
    abrirCliente();
    if (ConsultaHistoricoAutomatica)
        verificarAtrasoAutomatico();
}

void Tfrmcons_historico_cliente::screenClosing()
{
    for (auto* q : {qrcliente.get(), qrnota.get(), qrpedido.get(), qrcheque_recebido.get(), qrebct.get(),
                    qrreceber.get()})
        q->close();
    ClienteAtual = 0;
    if (!primeiraExibicao_)
        EmpresaLogadaHistorico = empresaLogadaAnterior_;
    if (EmpresaInicial != 0)
        MudarEmpresaAtual(EmpresaInicial);
    if (trgeral->isActive())
        trgeral->rollback();
    LiberarMemoriaProcesso();
}
