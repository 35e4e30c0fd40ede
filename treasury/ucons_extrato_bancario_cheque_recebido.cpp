#include "treasury/ucons_extrato_bancario_cheque_recebido.h"

#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "frames/uprogresso.h"
#include "platform/os/numbers.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const char* const RotulosFaixas[QuantidadeFaixas] = {
    "Filtrar os Cheques Vencidos          ==>", "Filtrar os Cheques Pré 01..15 Dias ==>",
    "Filtrar os Cheques Pré 16..30 Dias ==>",   "Filtrar os Cheques Pré 31..60 Dias ==>",
    "Filtrar os Cheques Pré 61..90 Dias ==>",   "Filtrar os Cheques Pré   91..120 Dias  ==>",
    "Filtrar os Cheques Pré 121..150 Dias  ==>", "Filtrar os Cheques Pré 151..180 Dias  ==>",
    "Filtrar os Cheques Pré Mais 180 Dias  ==>"};

const char* const RotulosTotaisMapa[QuantidadeFaixas] = {
    "Total dos Cheques Vencidos ==>",          "Total dos Cheques Pré 01 à 15 Dias ==>",
    "Total dos Cheques Pré 16 à 30 Dias ==>",  "Total dos Cheques Pré 31 à 60 Dias ==>",
    "Total dos Cheques Pré 61 à 90 Dias ==>",  "Total dos Cheques Pré   91 à 120 Dias ==>",
    "Total dos Cheques Pré 121 à 150 Dias ==>", "Total dos Cheques Pré 151 à 180 Dias ==>",
    "Total dos Cheques Pré Mais de 180 Dias ==>"};

const QString OrdemClienteCheque =
    QStringLiteral("C.NOME, CH.CLIENTE, B.NOME, CH.BANCO, CH.NUMERO_CONTA, CH.NUMERO_CHEQUE, CH.VALOR");

// The rows kept in memory, in the grid's and the prompt's terms.
const char* const CamposChequesRecebidos[] = {"NUMERO",        "CLIENTE",       "NOME_CLIENTE", "TITULAR",
                                              "BANCO",         "NOME_BANCO",    "AGENCIA",      "NUMERO_CONTA",
                                              "NUMERO_CHEQUE", "VENCIMENTO",    "VALOR"};

} // namespace

Tfrmcons_extrato_bancario_cheque_recebido::Tfrmcons_extrato_bancario_cheque_recebido(QWidget* parent)
    : TfrmVisaoExtratoBase(QStringLiteral("frmcons_extrato_bancario_cheque_recebido"),
                           QStringLiteral("Consulta dos Cheques Recebidos da Conta..:   "), parent)
{
    montar({{QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 60},
            {QStringLiteral("NOME_CLIENTE"), QStringLiteral("Razão Social / Nome do Cliente"), 220},
            {QStringLiteral("TITULAR"), QStringLiteral("Títular do Cheque"), 180},
            {QStringLiteral("NOME_BANCO"), QStringLiteral("Nome do Banco"), 140},
            {QStringLiteral("NUMERO_CHEQUE"), QStringLiteral("Nº Cheque"), 75},
            {QStringLiteral("VENCIMENTO"), QStringLiteral("Vencto"), 85},
            {QStringLiteral("VALOR"), QStringLiteral("Valor"), 100, {}, QStringLiteral(",0.00")}},
           {}, OrdemClienteCheque, {}, true);
    // The rows are read in the customer order and ordered again in memory.
    // Names in any case: the prompt types upper case.
    for (const char* campo : CamposChequesRecebidos)
        cheques_.addIndex(QString::fromLatin1(campo), QString::fromLatin1(campo), {}, true);
    cheques_.setIndexName(campoOrdem_);
    connect(grade->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int secao) {
        if (auto* m = qobject_cast<ui::DataTableModel*>(grade->model()); m && secao >= 0 && secao < m->columnCount())
            ordenarPeloCampo(m->column(secao).field);
    });
    grade->installEventFilter(this);

    auto* grupo = new QGroupBox(QStringLiteral(" Opções de Filtro"), this);
    auto* faixas = new QGridLayout(grupo);
    for (int f = 0; f < QuantidadeFaixas; ++f) {
        cbfaixas[f] = new QCheckBox(QString::fromUtf8(RotulosFaixas[f]), grupo);
        cbfaixas[f]->setObjectName(QStringLiteral("cbfaixa%1").arg(f));
        cbfaixas[f]->setChecked(true);
        edttotais[f] = new QLabel(QStringLiteral("0,00"), grupo);
        edttotais[f]->setAlignment(Qt::AlignRight);
        faixas->addWidget(cbfaixas[f], f % 5, (f / 5) * 2);
        faixas->addWidget(edttotais[f], f % 5, (f / 5) * 2 + 1);
        connect(cbfaixas[f], &QCheckBox::toggled, this, [this] { lerFiltrando(); });
    }
    faixas->addWidget(new QLabel(QStringLiteral("Total dos Cheques Pré ==>"), grupo), 4, 2);
    edttotal = new QLabel(QStringLiteral("0,00"), grupo);
    edttotal->setAlignment(Qt::AlignRight);
    faixas->addWidget(edttotal, 4, 3);
    layoutTopo()->addWidget(grupo);
    auto* ordens = new QHBoxLayout;
    cbnome_cliente = new QCheckBox(QStringLiteral("Consultar pelo Nome do Cliente ( F2 )"), this);
    cbtitular = new QCheckBox(QStringLiteral("Consultar pelo Títular do Cheque ( F3 )"), this);
    cbnome_cliente->setChecked(true);
    ordens->addWidget(cbnome_cliente);
    ordens->addWidget(cbtitular);
    ordens->addStretch();
    layoutTopo()->addLayout(ordens);
    const auto ordenarCliente = [this] { ordenarPeloCampo(QStringLiteral("NOME_CLIENTE")); };
    const auto ordenarTitular = [this] { ordenarPeloCampo(QStringLiteral("TITULAR")); };
    connect(cbnome_cliente, &QCheckBox::clicked, this, ordenarCliente);
    connect(cbtitular, &QCheckBox::clicked, this, ordenarTitular);
    keys().addAction({Qt::Key_F2, Qt::NoModifier, ordenarCliente});
    keys().addAction({Qt::Key_F3, Qt::NoModifier, ordenarTitular});
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        keys().addAction({tecla, Qt::NoModifier, [this] { escolher(); }, false, grade});
    connect(grade, &QTableView::doubleClicked, this, [this] { escolher(); });
    resize(1000, 640);
}

void Tfrmcons_extrato_bancario_cheque_recebido::screenShown() { lerFiltrando(); }

void Tfrmcons_extrato_bancario_cheque_recebido::lerFiltrando()
{
    AbrirBarraProgresso(0, QStringLiteral("Filtrando os Cheques Recebidos. Aguarde..."));
    struct Fecha {
        ~Fecha()
        {
            if (frmbarra_progresso)
                frmbarra_progresso->fechar();
        }
    } fecha;
    ler();
}

db::RecordSet& Tfrmcons_extrato_bancario_cheque_recebido::linhasDaGrade(db::Query& lida)
{
    if (cheques_.fieldCount() == 0) {
        for (const char* campo : CamposChequesRecebidos) {
            const QString nome = QString::fromLatin1(campo);
            const db::FieldDef& def = lida.fieldDef(lida.fieldIndex(nome));
            cheques_.addField(nome, nome == QLatin1String("VENCIMENTO") ? db::FieldType::Date : def.type, def.size,
                              def.scale);
        }
    }
    cheques_.open();
    if (frmbarra_progresso) {
        frmbarra_progresso->gauge->setRange(0, lida.recordCount());
        frmbarra_progresso->gauge->setVisible(lida.recordCount() > 0);
    }
    for (lida.first(); !lida.eof(); lida.next()) {
        QVariantList valores;
        for (const char* campo : CamposChequesRecebidos) {
            const QString nome = QString::fromLatin1(campo);
            const db::Field f = lida.field(nome);
            valores << (f.isNull()                              ? QVariant()
                        : nome == QLatin1String("VENCIMENTO") ? QVariant(f.asDate())
                                                                : f.value());
        }
        cheques_.appendRecord(valores);
        AvancarBarraProgresso(1);
    }
    cheques_.first();
    return cheques_;
}

void Tfrmcons_extrato_bancario_cheque_recebido::ordenarPeloCampo(const QString& campo)
{
    if (campo.isEmpty())
        return;
    campoOrdem_ = campo;
    cbnome_cliente->setChecked(campo == QLatin1String("NOME_CLIENTE"));
    cbtitular->setChecked(campo == QLatin1String("TITULAR"));
    cheques_.setIndexName(campo);
    if (linhas() > 0)
        grade->setCurrentIndex(grade->model()->index(0, 0));
}

void Tfrmcons_extrato_bancario_cheque_recebido::pesquisaDigitada(QChar tecla)
{
    auto* modelo = qobject_cast<ui::DataTableModel*>(grade->model());
    if (!modelo || linhas() == 0)
        return;
    const bool data = campoOrdem_ == QLatin1String("VENCIMENTO");
    const bool numero = campoOrdem_ == QLatin1String("CLIENTE") || campoOrdem_ == QLatin1String("NUMERO_CHEQUE");
    const bool valor = campoOrdem_ == QLatin1String("VALOR");
    if ((data || numero) && !tecla.isDigit())
        return;
    int coluna = 0;
    for (int c = 0; c < modelo->columnCount(); ++c)
        if (modelo->column(c).field == campoOrdem_)
            coluna = c;
    TextoPesquisa = QString(tecla).toUpper();
    ModoPesquisa = data ? QStringLiteral("d") : numero ? QStringLiteral("s") : QStringLiteral("n");
    RotuloPesquisa = modelo->column(coluna).caption;
    const bool confirmado = MostrarConsulta();
    const QString texto = TextoPesquisa.trimmed();
    TextoPesquisa.clear();
    if (!confirmado || texto.isEmpty())
        return;
    QVariant chave = texto;
    bool ok = true;
    if (data) {
        const QDate d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
        ok = d.isValid();
        chave = d;
    } else if (numero) {
        chave = texto.toLongLong(&ok);
    } else if (valor) {
        chave = os::parseNumber(texto, &ok);
    }
    if (!ok)
        return;
    cheques_.findNearest({chave});
    grade->setCurrentIndex(modelo->index(cheques_.recNo() - 1, coluna));
}

bool Tfrmcons_extrato_bancario_cheque_recebido::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == grade && evento->type() == QEvent::KeyPress) {
        const QString texto = static_cast<QKeyEvent*>(evento)->text();
        if (texto.size() == 1 && texto[0].unicode() < 128 && texto[0].isLetterOrNumber()) {
            pesquisaDigitada(texto[0]);
            return true;
        }
    }
    return TfrmVisaoExtratoBase::eventFilter(objeto, evento);
}

QString Tfrmcons_extrato_bancario_cheque_recebido::sql() const
{
    QStringList faixas;
    for (int f = 0; f < QuantidadeFaixas; ++f) {
        if (!cbfaixas[f] || !cbfaixas[f]->isChecked())
            continue;
        const LimitesFaixa l = LimitesDaFaixa(static_cast<FaixaVencimento>(f), hoje());
        QStringList partes;
        if (l.inicio.isValid())
            partes << QStringLiteral("CAST(CH.VENCIMENTO AS DATE) >= :INICIO_%1").arg(f);
        if (l.fim.isValid())
            partes << QStringLiteral("CAST(CH.VENCIMENTO AS DATE) <= :FIM_%1").arg(f);
        faixas << QStringLiteral("(%1)").arg(partes.join(QStringLiteral(" AND ")));
    }
    return QStringLiteral("SELECT CH.NUMERO, CH.CLIENTE, C.NOME NOME_CLIENTE, CH.TITULAR, CH.BANCO, B.NOME NOME_BANCO, "
                          "CH.AGENCIA, CH.NUMERO_CONTA, CH.NUMERO_CHEQUE, CH.EMISSAO, CH.VENCIMENTO, CH.VALOR "
                          "FROM CHEQUE_RECEBIDO CH "
                          "LEFT JOIN CLIENTE C ON C.EMPRESA = CH.EMPRESA AND C.CADASTRO = CH.CLIENTE "
                          "LEFT JOIN BANCO B ON B.CADASTRO = CH.BANCO "
                          "WHERE CH.EMPRESA = :EMPRESA AND CH.CONTA_CORRENTE = :CONTA AND CH.STATUS = 'Pendente' "
                          "AND ") +
           (faixas.isEmpty() ? QStringLiteral("1 = 0") : QStringLiteral("(%1)").arg(faixas.join(QStringLiteral(" OR "))));
}

void Tfrmcons_extrato_bancario_cheque_recebido::vincular(db::Query& q)
{
    for (int f = 0; f < QuantidadeFaixas; ++f) {
        if (!cbfaixas[f] || !cbfaixas[f]->isChecked())
            continue;
        const LimitesFaixa l = LimitesDaFaixa(static_cast<FaixaVencimento>(f), hoje());
        if (l.inicio.isValid())
            q.setDate(QStringLiteral("INICIO_%1").arg(f), l.inicio);
        if (l.fim.isValid())
            q.setDate(QStringLiteral("FIM_%1").arg(f), l.fim);
    }
}

QColor Tfrmcons_extrato_bancario_cheque_recebido::corLinha(int linha) const
{
    const QDate v = valor(linha, QStringLiteral("VENCIMENTO")).toDate();
    return v.isValid() && v < hoje() ? QColor(255, 0, 0) : QColor();
}

void Tfrmcons_extrato_bancario_cheque_recebido::aposLer()
{
    totais_.fill(0);
    total_ = 0;
    for (int i = 0; i < linhas(); ++i) {
        const double v = valor(i, QStringLiteral("VALOR")).toDouble();
        totais_[FaixaDoVencimento(valor(i, QStringLiteral("VENCIMENTO")).toDate(), hoje())] += v;
        total_ += v;
    }
    for (int f = 0; f < QuantidadeFaixas; ++f) {
        totais_[f] = os::roundHalfAway(totais_[f], 2);
        if (edttotais[f])
            edttotais[f]->setText(os::formatNumber(totais_[f], 2));
    }
    total_ = os::roundHalfAway(total_, 2);
    if (edttotal)
        edttotal->setText(os::formatNumber(total_, 2));
}

void Tfrmcons_extrato_bancario_cheque_recebido::escolher()
{
    const QModelIndex atual = grade->currentIndex();
    if (!atual.isValid())
        return;
    CodigoSelecionado = valor(atual.row(), QStringLiteral("NUMERO")).toInt();
    accept();
}

void Tfrmcons_extrato_bancario_cheque_recebido::imprimir()
{
    // Printed by customer and bank, whatever the order on screen.
    db::Query impressao(*trvisao, sql() + QStringLiteral(" ORDER BY C.NOME, CH.CLIENTE, B.NOME, CH.BANCO, "
                                                         "CH.VENCIMENTO, CH.NUMERO_CHEQUE"));
    impressao.setInt("EMPRESA", EmpresaAtual);
    impressao.setInt("CONTA", conta());
    vincular(impressao);
    impressao.open();
    imprimirMapa(QStringLiteral("Mapa dos Cheques Recebidos da Conta   "),
                 {{QStringLiteral("Agência"), QStringLiteral("AGENCIA"), 55},
                  {QStringLiteral("Nº Conta"), QStringLiteral("NUMERO_CONTA"), 70},
                  {QStringLiteral("Nº Cheque"), QStringLiteral("NUMERO_CHEQUE"), 60},
                  {QStringLiteral("Emissão"), QStringLiteral("EMISSAO"), 65},
                  {QStringLiteral("Vencto"), QStringLiteral("VENCIMENTO"), 65},
                  {QStringLiteral("Titular"), QStringLiteral("TITULAR"), 160},
                  {QStringLiteral("Valor"), QStringLiteral("VALOR"), 80, QStringLiteral(",0.00")}},
                 {{{QStringLiteral("CLIENTE")},
                   {QStringLiteral("CLIENTE"), QStringLiteral("NOME_CLIENTE")},
                   QStringLiteral("T.O.T.A.L    C.L.I.E.N.T.E...:")},
                  {{QStringLiteral("CLIENTE"), QStringLiteral("BANCO")},
                   {QStringLiteral("BANCO"), QStringLiteral("NOME_BANCO")},
                   QStringLiteral("T.O.T.A.L    B.A.N.C.O...:")}},
                 &impressao, [this](TfrmVisaoExtratoResumo& r) {
                     for (int f = 0; f < QuantidadeFaixas; ++f)
                         r.linha(QString::fromUtf8(RotulosTotaisMapa[f]), totais_[f]);
                     r.linha(QStringLiteral("Total dos Cheques Pré ==>"), total_);
                 });
}
