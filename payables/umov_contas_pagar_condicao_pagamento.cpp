#include "payables/umov_contas_pagar_condicao_pagamento.h"

#include "frames/formularios.h"
#include "payables/operacao_pagar.h"
#include "payables/umov_contas_pagar_condicao_pagamento_vencimentos_carteira.h"
#include "receivables/campos_receber.h"
#include "receivables/umov_contas_receber_condicao_pagamento.h"
#include "services/funcoes_negocio.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "treasury/cheques_emitidos.h"
#include "treasury/cheques_recebidos.h"
#include "treasury/ucons_cheque_recebido.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/table_model.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QRegularExpression>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

int inteiroCampoCondicao(const QLineEdit* e) { return (QStringLiteral("0") + e->text().trimmed()).toInt(); }
double valorCampoCondicao(const QLineEdit* e) { return os::parseNumber(e->text()); }
QDate dataCampoCondicao(const QLineEdit* e) { return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy")); }
QString textoDataCondicao(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
QString textoValorCondicao(double v) { return os::formatNumber(v, 2); }

// A new instalment row nothing was typed into.
bool parcelaIntocada(db::MemoryTable& t)
{
    return t.state() == db::DatasetState::Insert && t.field(QStringLiteral("VENCIMENTO")).isNull()
           && CentavosPagar(t.field(QStringLiteral("VALOR")).asDouble()) == 0;
}

double totalTabelaCondicao(db::MemoryTable& t)
{
    double total = 0;
    for (int i = 0; i < t.recordCount(); ++i) {
        t.setRecNo(i + 1);
        total += t.field(QStringLiteral("VALOR")).isNull() ? 0 : t.field(QStringLiteral("VALOR")).asDouble();
    }
    return CentavosPagar(total);
}

std::optional<QString> descricaoContaCondicao(int conta)
{
    if (conta <= 0)
        return std::nullopt;
    db::Transaction tr(dm->Interbase);
    db::Query q(tr, QStringLiteral("SELECT DESCRICAO FROM CONTA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO", conta);
    q.open();
    std::optional<QString> r;
    if (!q.isEmpty())
        r = q.field(0).asString();
    tr.commit();
    return r;
}

} // namespace

void AbrirCondicaoPagamentoPagar(const DocumentoTitulosPagar& documento, QWidget* pai)
{
    RestaurarTelaAtiva restaurar{TituloTelaAtiva};
    Tfrmmov_contas_pagar_condicao_pagamento tela(documento, pai);
    ui::dialogService().execDialog(tela);
}

Tfrmmov_contas_pagar_condicao_pagamento::Tfrmmov_contas_pagar_condicao_pagamento(const DocumentoTitulosPagar& documento,
                                                                                 QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_contas_pagar_condicao_pagamento"), parent), documento_(documento)
{
    setObjectName(QStringLiteral("frmmov_contas_pagar_condicao_pagamento"));
    setWindowTitle(QStringLiteral("Condição de Pagamento..."));
    // Part of the screen that opened it: no access check of its own.
    setChecksAccess(false);
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();

    tbpagar.addField(QStringLiteral("SEQ"), db::FieldType::Integer);
    tbpagar.addField(QStringLiteral("EMISSAO"), db::FieldType::Date);
    tbpagar.addField(QStringLiteral("VENCIMENTO"), db::FieldType::Date);
    tbpagar.addField(QStringLiteral("DIAS"), db::FieldType::Integer);
    tbpagar.addField(QStringLiteral("VALOR"), db::FieldType::Double);
    tbpagar.open();
    tbcheque_emitido.addField(QStringLiteral("CONTA"), db::FieldType::Integer);
    tbcheque_emitido.addField(QStringLiteral("DESCRICAO_CONTA"), db::FieldType::VarChar, 50);
    tbcheque_emitido.addField(QStringLiteral("NUMERO_CHEQUE"), db::FieldType::Integer);
    tbcheque_emitido.addField(QStringLiteral("VENCIMENTO"), db::FieldType::Date);
    tbcheque_emitido.addField(QStringLiteral("VALOR"), db::FieldType::Double);
    tbcheque_emitido.addField(QStringLiteral("OBSERVACAO"), db::FieldType::VarChar, 50);
    tbcheque_emitido.open();
    tbcheque_recebido.addField(QStringLiteral("NUMERO"), db::FieldType::Integer);
    tbcheque_recebido.addField(QStringLiteral("BANCO"), db::FieldType::Integer);
    tbcheque_recebido.addField(QStringLiteral("NOME_BANCO"), db::FieldType::VarChar, 50);
    tbcheque_recebido.addField(QStringLiteral("AGENCIA"), db::FieldType::VarChar, 10);
    tbcheque_recebido.addField(QStringLiteral("NUMERO_CONTA"), db::FieldType::VarChar, 15);
    tbcheque_recebido.addField(QStringLiteral("NUMERO_CHEQUE"), db::FieldType::Integer);
    tbcheque_recebido.addField(QStringLiteral("VALOR"), db::FieldType::Double);
    tbcheque_recebido.addField(QStringLiteral("TITULAR"), db::FieldType::VarChar, 50);
    tbcheque_recebido.open();

    // The instalment rows: a due date gives the days and the days the due
    // date; a row that misses one of them, or a value, is refused.
    tbpagar.setTextSetter(QStringLiteral("VENCIMENTO"), [this](db::Field, const QString& texto) -> QVariant {
        const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
        const QDate emissao = tbpagar.field(QStringLiteral("EMISSAO")).asDate();
        if (!d.isValid()) {
            tbpagar.field(QStringLiteral("DIAS")).setNull();
            if (texto.contains(QRegularExpression(QStringLiteral("\\d"))))
                MensagemAtencao(QStringLiteral("Data do Vencimento do Título não informado ou inválido. Verifique...") + texto);
            return {};
        }
        if (cbvencimento_emissao->isChecked())
            tbpagar.field(QStringLiteral("EMISSAO")).setDate(d);
        else if (d < emissao) {
            MensagemAtencao(QStringLiteral("Data de Vencimento não pode ser menor que data de Emissão. Verifique"));
            tbpagar.field(QStringLiteral("DIAS")).setNull();
            return {};
        }
        tbpagar.field(QStringLiteral("DIAS")).setInt(static_cast<int>(tbpagar.field(QStringLiteral("EMISSAO")).asDate().daysTo(d)));
        return d;
    });
    tbpagar.setTextSetter(QStringLiteral("DIAS"), [this](db::Field, const QString& texto) -> QVariant {
        if (cbvencimento_emissao->isChecked())
            return tbpagar.field(QStringLiteral("DIAS")).value();
        bool ok = false;
        const int dias = texto.trimmed().toInt(&ok);
        if (!ok) {
            tbpagar.field(QStringLiteral("VENCIMENTO")).setDate(HojeEstacao());
            return {};
        }
        tbpagar.field(QStringLiteral("VENCIMENTO")).setDate(tbpagar.field(QStringLiteral("EMISSAO")).asDate().addDays(dias));
        return dias;
    });
    tbpagar.beforePost = [](db::RecordSet& r) {
        const db::Field emissao = r.field(QStringLiteral("EMISSAO")), vencimento = r.field(QStringLiteral("VENCIMENTO"));
        if (emissao.isNull())
            MensagemAtencao(QStringLiteral("Data da Emissão do Título não Informado. Verifique..."), true);
        if (vencimento.isNull())
            MensagemAtencao(QStringLiteral("Data do Vencimento do Título não Informado. Verifique..."), true);
        if (emissao.asDate() > vencimento.asDate())
            MensagemAtencao(QStringLiteral("A data de vencimento não pode ser menor que a data de emissão do "
                                           "documento. Verifique..."),
                            true);
        if (r.field(QStringLiteral("VALOR")).isNull() || CentavosPagar(r.field(QStringLiteral("VALOR")).asDouble()) <= 0)
            MensagemAtencao(QStringLiteral("Valor do Título não Informado. Verifique..."), true);
    };
    tbpagar.afterPost = [this](db::RecordSet&) { atualizarTotais(); };
    // A row typed by hand follows the last Parcela, issued on the document's date.
    tbpagar.onNewRecord = [this](db::RecordSet& r) {
        int ultima = 0;
        const int seq = tbpagar.fieldIndex(QStringLiteral("SEQ"));
        for (int i = 0; i < tbpagar.recordCount(); ++i)
            ultima = qMax(ultima, tbpagar.fieldAt(i, seq).asInt());
        r.field(QStringLiteral("SEQ")).setInt(ultima + 1);
        r.field(QStringLiteral("EMISSAO")).setDate(documento_.emissao);
    };

    auto* raiz = new QVBoxLayout(this);
    pgcondicao = new QTabWidget(this);
    pgcondicao->setObjectName(QStringLiteral("pgcondicao"));
    raiz->addWidget(pgcondicao);
    auto campo = [this](QWidget* pai, const QString& nome, int largura, bool leitura = false) {
        auto* e = CampoDialogoReceber(this, pai, nome, largura, leitura);
        return e;
    };
    auto data = [&](QWidget* pai, const QString& nome) {
        auto* e = campo(pai, nome, 100);
        e->setInputMask(QStringLiteral("99/99/9999;_"));
        return e;
    };
    auto grade = [this](QWidget* pai, const QString& nome, db::MemoryTable& tabela, const QList<ui::ColumnSpec>& colunas,
                        bool editavel) {
        auto* v = new QTableView(pai);
        v->setObjectName(nome);
        auto* m = new ui::DataTableModel(tabela, v);
        m->setColumns(colunas);
        m->setEditable(editavel);
        m->setupView(v);
        if (!editavel)
            v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->installEventFilter(this);
        return std::pair{v, m};
    };

    // ---- Cash and instalments
    auto* pagina1 = new QWidget(pgcondicao);
    auto* l1 = new QVBoxLayout(pagina1);
    auto* caixaDinheiro = new QGroupBox(QStringLiteral(" Pagamento em Dinheiro "), pagina1);
    auto* fd = new QGridLayout(caixaDinheiro);
    edtconta_dinheiro = campo(caixaDinheiro, QStringLiteral("edtconta_dinheiro"), 70);
    edtdescricao_conta_dinheiro = campo(caixaDinheiro, QStringLiteral("edtdescricao_conta_dinheiro"), 330, true);
    edtvalor_dinheiro = campo(caixaDinheiro, QStringLiteral("edtvalor_dinheiro"), 120);
    edtdata_pagamento = data(caixaDinheiro, QStringLiteral("edtdata_pagamento"));
    fd->addWidget(new QLabel(QStringLiteral("Conta / Descrição da Conta Bancária / Caixa"), caixaDinheiro), 0, 0, 1, 2);
    fd->addWidget(new QLabel(QStringLiteral("Valor"), caixaDinheiro), 0, 2);
    fd->addWidget(new QLabel(QStringLiteral("Data Pagto."), caixaDinheiro), 0, 3);
    fd->addWidget(edtconta_dinheiro, 1, 0);
    fd->addWidget(edtdescricao_conta_dinheiro, 1, 1);
    fd->addWidget(edtvalor_dinheiro, 1, 2);
    fd->addWidget(edtdata_pagamento, 1, 3);
    l1->addWidget(caixaDinheiro);
    auto* caixaPrazo = new QGroupBox(QStringLiteral(" Pagamento a Prazo "), pagina1);
    auto* lp = new QVBoxLayout(caixaPrazo);
    auto* fp = new QGridLayout();
    edtvencimento_a_prazo = data(caixaPrazo, QStringLiteral("edtvencimento_a_prazo"));
    edtparcelas_a_prazo = campo(caixaPrazo, QStringLiteral("edtparcelas_a_prazo"), 60);
    edtvalor_parcela_a_prazo = campo(caixaPrazo, QStringLiteral("edtvalor_parcela_a_prazo"), 120);
    edttotal_a_prazo_01 = campo(caixaPrazo, QStringLiteral("edttotal_a_prazo_01"), 120, true);
    btngerar_a_prazo = new QPushButton(QStringLiteral("Gerar"), caixaPrazo);
    btngerar_a_prazo->setObjectName(QStringLiteral("btngerar_a_prazo"));
    btngerar_a_prazo->setAutoDefault(false);
    const QStringList rotulosPrazo = {QStringLiteral("Vencto 1º Parc."), QStringLiteral("Parcelas"),
                                      QStringLiteral("Valor Parcela"), QStringLiteral("Total")};
    for (int i = 0; i < rotulosPrazo.size(); ++i)
        fp->addWidget(new QLabel(rotulosPrazo[i], caixaPrazo), 0, i);
    fp->addWidget(edtvencimento_a_prazo, 1, 0);
    fp->addWidget(edtparcelas_a_prazo, 1, 1);
    fp->addWidget(edtvalor_parcela_a_prazo, 1, 2);
    fp->addWidget(edttotal_a_prazo_01, 1, 3);
    fp->addWidget(btngerar_a_prazo, 1, 4);
    lp->addLayout(fp);
    cbvencimento_emissao = new QCheckBox(QStringLiteral("Utilizar data de Vencimento como Emissão"), caixaPrazo);
    cbvencimento_emissao->setObjectName(QStringLiteral("cbvencimento_emissao"));
    lp->addWidget(cbvencimento_emissao);
    const QString valor = QStringLiteral(",0.00"), valorEdicao = QStringLiteral("0.00");
    std::tie(dbvencimento_a_prazo, modeloPagar_) =
        grade(caixaPrazo, QStringLiteral("dbvencimento_a_prazo"), tbpagar,
              {{QStringLiteral("SEQ"), QStringLiteral("Parcela"), 60, {}, {}, {}, {}, true},
               {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 90, {}, {}, {}, {}, true},
               {QStringLiteral("VENCIMENTO"), QStringLiteral("Vencto"), 90},
               {QStringLiteral("DIAS"), QStringLiteral("Dias"), 60},
               {QStringLiteral("VALOR"), QStringLiteral("Valor"), 110, {}, valor, valorEdicao}},
              true);
    lp->addWidget(dbvencimento_a_prazo);
    modeloPagar_->setEditable(true);
    connect(dbvencimento_a_prazo->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& atual, const QModelIndex& anterior) {
                if (atual.isValid() && atual != anterior
                    && modeloPagar_->column(atual.column()).field == QLatin1String("VALOR"))
                    proporValorParcela();
            });
    l1->addWidget(caixaPrazo);
    auto* totais = new QFormLayout();
    edttotal_a_pagar = campo(pagina1, QStringLiteral("edttotal_a_pagar"), 140, true);
    edttotal_origem = campo(pagina1, QStringLiteral("edttotal_origem"), 140, true);
    totais->addRow(QStringLiteral("T.O.T.A.L. ==>"), edttotal_a_pagar);
    totais->addRow(QStringLiteral("T.O.T.A.L.  O.R.I.G.E.M. ==>"), edttotal_origem);
    l1->addLayout(totais);
    pgcondicao->addTab(pagina1, QStringLiteral("Pagamento em Dinheiro / A Prazo "));

    // ---- Company cheques
    auto* pagina2 = new QWidget(pgcondicao);
    auto* l2 = new QVBoxLayout(pagina2);
    auto* fe = new QGridLayout();
    edtconta_cheque_emitido = campo(pagina2, QStringLiteral("edtconta_cheque_emitido"), 70);
    edtdescricao_conta_cheque_emitido = campo(pagina2, QStringLiteral("edtdescricao_conta_cheque_emitido"), 280, true);
    edtnumero_cheque_emitido = campo(pagina2, QStringLiteral("edtnumero_cheque_emitido"), 90);
    edtvencimento_cheque_emitido = data(pagina2, QStringLiteral("edtvencimento_cheque_emitido"));
    edtparcelas_cheque_emitido = campo(pagina2, QStringLiteral("edtparcelas_cheque_emitido"), 60);
    edtvalor_parcela_cheque_emitido = campo(pagina2, QStringLiteral("edtvalor_parcela_cheque_emitido"), 110);
    btngerar_cheque_emitido = new QPushButton(QStringLiteral("Gerar"), pagina2);
    btngerar_cheque_emitido->setObjectName(QStringLiteral("btngerar_cheque_emitido"));
    btngerar_cheque_emitido->setAutoDefault(false);
    const QStringList rotulosEmitido = {QStringLiteral("Conta"), QStringLiteral("Descrição da Conta Bancária"),
                                        QStringLiteral("Nº Inic.Cheque"), QStringLiteral("Vencto 1º CH"),
                                        QStringLiteral("Qtde Cheques"), QStringLiteral("Valor Cheque")};
    for (int i = 0; i < rotulosEmitido.size(); ++i)
        fe->addWidget(new QLabel(rotulosEmitido[i], pagina2), 0, i);
    int coluna = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{edtconta_cheque_emitido, edtdescricao_conta_cheque_emitido,
                                                      edtnumero_cheque_emitido, edtvencimento_cheque_emitido,
                                                      edtparcelas_cheque_emitido, edtvalor_parcela_cheque_emitido,
                                                      btngerar_cheque_emitido})
        fe->addWidget(w, 1, coluna++);
    l2->addLayout(fe);
    std::tie(dbcheque_emitido, modeloEmitidos_) =
        grade(pagina2, QStringLiteral("dbcheque_emitido"), tbcheque_emitido,
              {{QStringLiteral("CONTA"), QStringLiteral("Código"), 60, {}, {}, {}, {}, true},
               {QStringLiteral("DESCRICAO_CONTA"), QStringLiteral("Descrição da Conta Bancária"), 220, {}, {}, {}, {}, true},
               {QStringLiteral("NUMERO_CHEQUE"), QStringLiteral("Nº Cheque"), 80, {}, {}, {}, {}, true},
               {QStringLiteral("VENCIMENTO"), QStringLiteral("Vencimento"), 90, {}, {}, {}, {}, true},
               {QStringLiteral("VALOR"), QStringLiteral("Valor"), 110, {}, valor, valorEdicao, {}, true},
               {QStringLiteral("OBSERVACAO"), QStringLiteral("Observações"), 220, {}, {}, {}, {}, true}},
              false);
    l2->addWidget(dbcheque_emitido);
    auto* fe2 = new QFormLayout();
    edtdata_baixa_empresa = data(pagina2, QStringLiteral("edtdata_baixa_empresa"));
    edttotal_cheque_emitido = campo(pagina2, QStringLiteral("edttotal_cheque_emitido"), 140, true);
    fe2->addRow(QStringLiteral("Data Baixa =>"), edtdata_baixa_empresa);
    fe2->addRow(QStringLiteral("Total"), edttotal_cheque_emitido);
    l2->addLayout(fe2);
    pgcondicao->addTab(pagina2, QStringLiteral(" Pagamento c/ Cheque Empresa"));

    // ---- Customers' cheques
    auto* pagina3 = new QWidget(pgcondicao);
    auto* l3 = new QVBoxLayout(pagina3);
    auto* fr = new QFormLayout();
    edtnumero_cheque_recebido = campo(pagina3, QStringLiteral("edtnumero_cheque_recebido"), 90);
    fr->addRow(QStringLiteral("Número do Cheque Recebido ( F4 Consulta )"), edtnumero_cheque_recebido);
    l3->addLayout(fr);
    std::tie(dbcheque_recebido, modeloRecebidos_) =
        grade(pagina3, QStringLiteral("dbcheque_recebido"), tbcheque_recebido,
              {{QStringLiteral("NUMERO"), QStringLiteral("Número"), 60, {}, {}, {}, {}, true},
               {QStringLiteral("BANCO"), QStringLiteral("Banco"), 50, {}, {}, {}, {}, true},
               {QStringLiteral("NOME_BANCO"), QStringLiteral("Nome do Banco"), 150, {}, {}, {}, {}, true},
               {QStringLiteral("AGENCIA"), QStringLiteral("Agência"), 60, {}, {}, {}, {}, true},
               {QStringLiteral("NUMERO_CONTA"), QStringLiteral("Nº Conta"), 90, {}, {}, {}, {}, true},
               {QStringLiteral("NUMERO_CHEQUE"), QStringLiteral("Nº Cheque"), 80, {}, {}, {}, {}, true},
               {QStringLiteral("VALOR"), QStringLiteral("Valor"), 100, {}, valor, valorEdicao, {}, true},
               {QStringLiteral("TITULAR"), QStringLiteral("Razão Social / Nome do Títular"), 200, {}, {}, {}, {}, true}},
              false);
    l3->addWidget(dbcheque_recebido);
    auto* fr2 = new QFormLayout();
    edtdata_baixa = data(pagina3, QStringLiteral("edtdata_baixa"));
    edttotal_cheque_recebido = campo(pagina3, QStringLiteral("edttotal_cheque_recebido"), 140, true);
    fr2->addRow(QStringLiteral("Data Baixa =>"), edtdata_baixa);
    fr2->addRow(QStringLiteral("Total"), edttotal_cheque_recebido);
    l3->addLayout(fr2);
    pgcondicao->addTab(pagina3, QStringLiteral(" Pagamento c/ Cheque Terceiros "));

    for (QLineEdit* e : {edtvalor_dinheiro, edtvalor_parcela_a_prazo, edttotal_a_prazo_01, edttotal_a_pagar,
                         edttotal_origem, edtvalor_parcela_cheque_emitido, edttotal_cheque_emitido,
                         edttotal_cheque_recebido})
        e->setAlignment(Qt::AlignRight);

    auto* botoes = new QHBoxLayout();
    botoes->addStretch(1);
    const auto lista = BotoesReceber(this, botoes,
                                     {{QStringLiteral("Gravar"), QStringLiteral("btngravar")},
                                      {QStringLiteral("Limpar"), QStringLiteral("btnlimpar")},
                                      {QStringLiteral("Sair"), QStringLiteral("btnsair")}});
    btngravar = lista[0];
    btnlimpar = lista[1];
    btnsair = lista[2];
    raiz->addLayout(botoes);

    connect(btngravar, &QPushButton::clicked, this, [this] { btngravarClick(); });
    // F10 saves from anywhere, as on the screens that open the dialog.
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { btngravarClick(); }, nullptr, Qt::Key_F10, false, true});
    connect(btnlimpar, &QPushButton::clicked, this, [this] { btnlimparClick(); });
    connect(btnsair, &QPushButton::clicked, this, &QWidget::close);
    connect(btngerar_a_prazo, &QPushButton::clicked, this, [this] { btngerar_a_prazoClick(); });
    connect(btngerar_cheque_emitido, &QPushButton::clicked, this, [this] { btngerar_cheque_emitidoClick(); });
    connect(edtconta_dinheiro, &QLineEdit::editingFinished, this, [this] { edtconta_dinheiroExit(); });
    connect(edtvalor_dinheiro, &QLineEdit::editingFinished, this, [this] { atualizarTotais(); });
    connect(edtparcelas_a_prazo, &QLineEdit::editingFinished, this, [this] { edtparcelas_a_prazoExit(); });
    connect(edtvalor_parcela_a_prazo, &QLineEdit::editingFinished, this, [this] { edtparcelas_a_prazoExit(); });
    connect(edtconta_cheque_emitido, &QLineEdit::editingFinished, this, [this] { edtconta_cheque_emitidoExit(); });
    for (const int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        // Enter on a cheque number lists that cheque.
        declareAction(QStringLiteral("incluir_cheque%1").arg(tecla),
                      {[this](ui::Trigger) {
                           const int numero = inteiroCampoCondicao(edtnumero_cheque_recebido);
                           if (numero > 0 && incluirChequeRecebido(numero))
                               edtnumero_cheque_recebido->clear();
                       },
                       nullptr, tecla, false, false, edtnumero_cheque_recebido});
        // Enter on the payment date: on to the instalments while cash does not
        // pay the whole document, else to "Gravar".
        declareAction(QStringLiteral("data_pagamento%1").arg(tecla),
                      {[this](ui::Trigger) {
                           if (CentavosPagar(valorCampoCondicao(edtvalor_dinheiro)) != CentavosPagar(documento_.valorDocumento))
                               edtvencimento_a_prazo->setFocus();
                           else
                               btngravar->setFocus();
                       },
                       nullptr, tecla, false, false, edtdata_pagamento});
    }
    connect(pgcondicao, &QTabWidget::currentChanged, this, [this](int pagina) {
        QWidget* foco[] = {edtconta_dinheiro, edtconta_cheque_emitido, edtnumero_cheque_recebido};
        if (pagina >= 0 && pagina < 3)
            foco[pagina]->setFocus();
    });
    resize(860, 600);
}

void Tfrmmov_contas_pagar_condicao_pagamento::screenShown()
{
    QList<TituloPagar> existentes;
    {
        db::Transaction tr(dm->Interbase);
        existentes = TitulosDocumentoPagar(tr, documento_);
        nomeFornecedor_ = NomeFornecedorPagar(tr, documento_.fornecedor);
        tr.commit();
    }
    if (!existentes.isEmpty()) {
        // The document's titles are only adjusted.
        Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira vencimentos(documento_, this);
        ui::dialogService().execDialog(vencimentos);
        TituloTelaAtiva = windowTitle();
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    btnlimparClick();
    const QString padrao = ParsisEmpresaAtual().texto(parsis::Coluna::COND_PAGTO_PADRAO_VENCIMENTO);
    if (padrao == QLatin1String("A Prazo"))
        edtvencimento_a_prazo->setFocus();
}

void Tfrmmov_contas_pagar_condicao_pagamento::btnlimparClick()
{
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->clear();
    tbpagar.emptyTable();
    tbcheque_emitido.emptyTable();
    tbcheque_recebido.emptyTable();
    cbvencimento_emissao->setChecked(false);
    edttotal_origem->setText(textoValorCondicao(documento_.valorDocumento));
    edtdata_pagamento->setText(textoDataCondicao(documento_.emissao));
    atualizarTotais();
    pgcondicao->setCurrentIndex(0);
    edtconta_dinheiro->setFocus();
}

void Tfrmmov_contas_pagar_condicao_pagamento::edtconta_dinheiroExit()
{
    const auto descricao = descricaoContaCondicao(inteiroCampoCondicao(edtconta_dinheiro));
    if (!descricao) {
        edtconta_dinheiro->clear();
        edtdescricao_conta_dinheiro->clear();
        return;
    }
    if (edtdescricao_conta_dinheiro->text() != *descricao || valorCampoCondicao(edtvalor_dinheiro) == 0)
        edtvalor_dinheiro->setText(textoValorCondicao(documento_.valorDocumento));
    edtdescricao_conta_dinheiro->setText(*descricao);
    atualizarTotais();
}

void Tfrmmov_contas_pagar_condicao_pagamento::edtconta_cheque_emitidoExit()
{
    const auto descricao = descricaoContaCondicao(inteiroCampoCondicao(edtconta_cheque_emitido));
    if (!descricao)
        edtconta_cheque_emitido->clear();
    edtdescricao_conta_cheque_emitido->setText(descricao.value_or(QString()));
}

void Tfrmmov_contas_pagar_condicao_pagamento::edtparcelas_a_prazoExit()
{
    const int parcelas = inteiroCampoCondicao(edtparcelas_a_prazo);
    if (parcelas == 1)
        edtvalor_parcela_a_prazo->setText(textoValorCondicao(documento_.valorDocumento));
    else if (valorCampoCondicao(edtvalor_parcela_a_prazo) == 0 && parcelas > 0)
        edtvalor_parcela_a_prazo->setText(
            textoValorCondicao(ValorParcelaProposto(valorCampoCondicao(edttotal_origem), valorCampoCondicao(edtvalor_dinheiro), parcelas)));
    edttotal_a_prazo_01->setText(parcelas > 0 ? textoValorCondicao(CentavosPagar(parcelas * valorCampoCondicao(edtvalor_parcela_a_prazo)))
                                              : QString());
}

void Tfrmmov_contas_pagar_condicao_pagamento::atualizarTotais()
{
    const double dinheiro = descricaoContaCondicao(inteiroCampoCondicao(edtconta_dinheiro)) ? valorCampoCondicao(edtvalor_dinheiro) : 0;
    edttotal_a_pagar->setText(textoValorCondicao(CentavosPagar(dinheiro + totalTabelaCondicao(tbpagar))));
    edttotal_cheque_emitido->setText(textoValorCondicao(totalTabelaCondicao(tbcheque_emitido)));
    edttotal_cheque_recebido->setText(textoValorCondicao(totalTabelaCondicao(tbcheque_recebido)));
}

void Tfrmmov_contas_pagar_condicao_pagamento::btngerar_a_prazoClick()
{
    const QDate primeiro = dataCampoCondicao(edtvencimento_a_prazo);
    if (!primeiro.isValid()) {
        MensagemAtencao(QStringLiteral("Data do Vencimento da 1º Parcela não Informada ou Inválido. Verifique..."));
        edtvencimento_a_prazo->setFocus();
        return;
    }
    edtparcelas_a_prazoExit();
    if (CampoValorObrigatorio(QStringLiteral("Quantidade de Parcelas"), inteiroCampoCondicao(edtparcelas_a_prazo))) {
        edtparcelas_a_prazo->setFocus();
        return;
    }
    if (CampoValorObrigatorio(QStringLiteral("Valor das Parcelas"), valorCampoCondicao(edtvalor_parcela_a_prazo))) {
        edtvalor_parcela_a_prazo->setFocus();
        return;
    }
    if (tbpagar.recordCount() > 0
        && !Confirmar(QStringLiteral("Já existem Parcelas Lançadas. Desejas Gerar novas Parcelas ?"))) {
        dbvencimento_a_prazo->setFocus();
        return;
    }
    tbpagar.emptyTable();
    for (const ParcelaPagar& p : GerarParcelasPagar(primeiro, inteiroCampoCondicao(edtparcelas_a_prazo),
                                                    valorCampoCondicao(edtvalor_parcela_a_prazo), documento_.emissao,
                                                    cbvencimento_emissao->isChecked()))
        tbpagar.appendRecord({p.seq, p.emissao, p.vencimento, p.dias, p.valor});
    atualizarTotais();
    dbvencimento_a_prazo->setFocus();
}

void Tfrmmov_contas_pagar_condicao_pagamento::btngerar_cheque_emitidoClick()
{
    const int conta = inteiroCampoCondicao(edtconta_cheque_emitido);
    const auto descricao = descricaoContaCondicao(conta);
    if (CampoTextoObrigatorio(descricao ? QString::number(conta) : QString(), QStringLiteral("Conta Bancária do Cheque"))) {
        edtconta_cheque_emitido->setFocus();
        return;
    }
    if (CampoValorObrigatorio(QStringLiteral("Nº Inicial do Cheque Emitido"), inteiroCampoCondicao(edtnumero_cheque_emitido))) {
        edtnumero_cheque_emitido->setFocus();
        return;
    }
    const QDate primeiro = dataCampoCondicao(edtvencimento_cheque_emitido);
    if (!primeiro.isValid()) {
        MensagemAtencao(QStringLiteral("Data do Vencimento do 1º Cheque não Informada ou Inválido. Verifique..."));
        edtvencimento_cheque_emitido->setFocus();
        return;
    }
    if (CampoValorObrigatorio(QStringLiteral("Quantidade de Cheques"), inteiroCampoCondicao(edtparcelas_cheque_emitido))) {
        edtparcelas_cheque_emitido->setFocus();
        return;
    }
    if (CampoValorObrigatorio(QStringLiteral("Valor dos Cheques"), valorCampoCondicao(edtvalor_parcela_cheque_emitido))) {
        edtvalor_parcela_cheque_emitido->setFocus();
        return;
    }
    const int inicial = inteiroCampoCondicao(edtnumero_cheque_emitido), quantidade = inteiroCampoCondicao(edtparcelas_cheque_emitido);
    {
        db::Transaction tr(dm->Interbase);
        for (int n = inicial; n < inicial + quantidade; ++n)
            if (ProcurarFolhaChequeEmitido(tr, conta, n) > 0) {
                tr.commit();
                MensagemAtencao(QStringLiteral("O Nr. do Cheque %1 %2 já se encontra lançado no sistema").arg(n).arg(*descricao));
                edtnumero_cheque_emitido->setFocus();
                return;
            }
        tr.commit();
    }
    if (tbcheque_emitido.recordCount() > 0
        && !Confirmar(QStringLiteral("Já existem Cheques Lançados. Desejas Gerar novas Parcelas ?"))) {
        dbcheque_emitido->setFocus();
        return;
    }
    tbcheque_emitido.emptyTable();
    for (const ChequeEmitidoPagar& c : GerarChequesEmitidosPagar(conta, *descricao, inicial, primeiro, quantidade,
                                                                 valorCampoCondicao(edtvalor_parcela_cheque_emitido),
                                                                 documento_.nomeDocumento))
        tbcheque_emitido.appendRecord({c.conta, c.descricaoConta, c.numeroCheque, c.vencimento, c.valor, c.observacao});
    if (dataCampoCondicao(edtdata_baixa_empresa).isNull())
        edtdata_baixa_empresa->setText(textoDataCondicao(documento_.emissao));
    atualizarTotais();
    dbcheque_emitido->setFocus();
}

bool Tfrmmov_contas_pagar_condicao_pagamento::incluirChequeRecebido(int numero)
{
    for (int i = 0; i < tbcheque_recebido.recordCount(); ++i) {
        tbcheque_recebido.setRecNo(i + 1);
        if (tbcheque_recebido.field(QStringLiteral("NUMERO")).asInt() == numero) {
            MensagemAtencao(QStringLiteral("O Cheque Nº %1 já foi informado. Verifique...")
                                .arg(tbcheque_recebido.field(QStringLiteral("NUMERO_CHEQUE")).asInt()));
            return false;
        }
    }
    db::Transaction tr(dm->Interbase);
    db::Query q(tr, QStringLiteral("SELECT C.NUMERO, C.BANCO, B.NOME NOME_BANCO, C.AGENCIA, C.NUMERO_CONTA, "
                                   "C.NUMERO_CHEQUE, C.VALOR, C.TITULAR, C.STATUS FROM CHEQUE_RECEBIDO C LEFT JOIN BANCO "
                                   "B ON B.CADASTRO = C.BANCO WHERE C.EMPRESA = :EMPRESA AND C.NUMERO = :NUMERO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    if (q.isEmpty()) {
        tr.commit();
        MensagemAtencao(QStringLiteral("Cheque do Cliente não Informado ou Inexistente. Verifique..."));
        return false;
    }
    if (q.field("STATUS").asString() != ChequePendente) {
        const QString texto = DescricaoSituacaoCheque(tr, numero);
        tr.commit();
        MensagemAtencao(texto + QStringLiteral(". Verifique..."));
        return false;
    }
    tbcheque_recebido.appendRecord({numero, q.field("BANCO").value(), q.field("NOME_BANCO").value(),
                                    q.field("AGENCIA").value(), q.field("NUMERO_CONTA").value(),
                                    q.field("NUMERO_CHEQUE").value(), CentavosPagar(q.field("VALOR").asDouble()),
                                    q.field("TITULAR").value()});
    tr.commit();
    if (dataCampoCondicao(edtdata_baixa).isNull())
        edtdata_baixa->setText(textoDataCondicao(HojeEstacao()));
    atualizarTotais();
    return true;
}

PedidoCondicaoPagar Tfrmmov_contas_pagar_condicao_pagamento::pedido() const
{
    auto* eu = const_cast<Tfrmmov_contas_pagar_condicao_pagamento*>(this);
    PedidoCondicaoPagar p;
    if (descricaoContaCondicao(inteiroCampoCondicao(edtconta_dinheiro)))
        p.contaDinheiro = inteiroCampoCondicao(edtconta_dinheiro);
    p.valorDinheiro = CentavosPagar(valorCampoCondicao(edtvalor_dinheiro));
    p.dataPagamento = dataCampoCondicao(edtdata_pagamento);
    p.dataBaixaEmpresa = dataCampoCondicao(edtdata_baixa_empresa);
    p.dataBaixa = dataCampoCondicao(edtdata_baixa);
    db::MemoryTable& parcelas = eu->tbpagar;
    for (int i = 0; i < parcelas.recordCount(); ++i) {
        parcelas.setRecNo(i + 1);
        p.parcelas << ParcelaPagar{parcelas.field(QStringLiteral("SEQ")).asInt(), parcelas.field(QStringLiteral("EMISSAO")).asDate(),
                                   parcelas.field(QStringLiteral("VENCIMENTO")).asDate(),
                                   parcelas.field(QStringLiteral("DIAS")).isNull() ? 0 : parcelas.field(QStringLiteral("DIAS")).asInt(),
                                   parcelas.field(QStringLiteral("VALOR")).asDouble()};
    }
    db::MemoryTable& emitidos = eu->tbcheque_emitido;
    for (int i = 0; i < emitidos.recordCount(); ++i) {
        emitidos.setRecNo(i + 1);
        p.chequesEmitidos << ChequeEmitidoPagar{emitidos.field(QStringLiteral("CONTA")).asInt(),
                                                emitidos.field(QStringLiteral("DESCRICAO_CONTA")).asString(),
                                                emitidos.field(QStringLiteral("NUMERO_CHEQUE")).asInt(),
                                                emitidos.field(QStringLiteral("VENCIMENTO")).asDate(),
                                                emitidos.field(QStringLiteral("VALOR")).asDouble(),
                                                emitidos.field(QStringLiteral("OBSERVACAO")).asString()};
    }
    db::MemoryTable& recebidos = eu->tbcheque_recebido;
    for (int i = 0; i < recebidos.recordCount(); ++i) {
        recebidos.setRecNo(i + 1);
        p.chequesRecebidos << ChequeRecebidoPagar{recebidos.field(QStringLiteral("NUMERO")).asInt(),
                                                  recebidos.field(QStringLiteral("BANCO")).isNull() ? 0 : recebidos.field(QStringLiteral("BANCO")).asInt(),
                                                  recebidos.field(QStringLiteral("NOME_BANCO")).asString(),
                                                  recebidos.field(QStringLiteral("AGENCIA")).asString(),
                                                  recebidos.field(QStringLiteral("NUMERO_CONTA")).asString(),
                                                  recebidos.field(QStringLiteral("NUMERO_CHEQUE")).isNull() ? 0 : recebidos.field(QStringLiteral("NUMERO_CHEQUE")).asInt(),
                                                  recebidos.field(QStringLiteral("VALOR")).asDouble(),
                                                  recebidos.field(QStringLiteral("TITULAR")).asString()};
    }
    return p;
}

bool Tfrmmov_contas_pagar_condicao_pagamento::btngravarClick()
{
    // The instalment being typed is stored first, as leaving the grid stores it;
    // a row its checks refuse stops the save. A new row nothing was typed into is dropped.
    if (parcelaIntocada(tbpagar))
        tbpagar.cancel();
    if (!guardarParcelaDigitada())
        return false;
    const PedidoCondicaoPagar p = pedido();
    const bool contaExiste = descricaoContaCondicao(inteiroCampoCondicao(edtconta_dinheiro)).has_value();
    try {
        ConferirCondicaoPagar(p, contaExiste);
    } catch (const ErroCondicaoPagar& e) {
        MensagemAtencao(e.mensagem());
        pgcondicao->setCurrentIndex(0);
        (e.campo() == QLatin1String("dinheiro_conta") ? edtconta_dinheiro
         : e.campo() == QLatin1String("dinheiro_valor") ? edtvalor_dinheiro
                                                         : edtdata_pagamento)->setFocus();
        return false;
    }
    const double lancado = TotalLancadoPagar(p);
    if (lancado == 0) {
        // Nothing launched: nothing to write.
        close();
        return false;
    }
    const QString pergunta = PerguntaDiferencaPagar(documento_.valorDocumento, lancado);
    if (!pergunta.isEmpty() && Confirmar(pergunta))
        return false;
    ResultadoCondicaoPagar r;
    const bool ok = OperarPagar([&](db::Transaction& tr) { r = GravarCondicaoPagamentoPagar(tr, documento_, p); },
                                [this](const ErroPagar& e) {
                                    const auto* c = dynamic_cast<const ErroCondicaoPagar*>(&e);
                                    if (!c)
                                        return;
                                    if (c->campo() == QLatin1String("data_baixa") || c->campo() == QLatin1String("cheque_recebido")) {
                                        pgcondicao->setCurrentIndex(2);
                                        edtdata_baixa->setFocus();
                                    } else if (c->campo() == QLatin1String("data_baixa_empresa")
                                               || c->campo() == QLatin1String("cheque_emitido")) {
                                        pgcondicao->setCurrentIndex(1);
                                        edtdata_baixa_empresa->setFocus();
                                    }
                                });
    if (!ok)
        return false;
    gravado_ = true;
    // Cheques go to the printer only once they are stored.
    imprimirCheques(r.chequesEmitidos);
    close();
    return true;
}

void Tfrmmov_contas_pagar_condicao_pagamento::imprimirCheques(const QList<int>& cheques)
{
    const auto& par = ParsisEmpresaAtual();
    if (cheques.isEmpty() || par.texto(parsis::Coluna::UTILIZA_IMPRESSORA_CHEQUE) != QLatin1String("2")
        || par.texto(parsis::Coluna::IMPRIME_CHEQUE_NO_LANCAMENTO) != QLatin1String("2")
        || !Confirmar(QStringLiteral("Deseja Enviar os Registros para a Impressora de Cheques ?")))
        return;
    for (int i = 0; i < cheques.size(); ++i) {
        if (i > 0 && !Confirmar(QStringLiteral("Deseja Imprimir o Próximo Cheque ?"))) {
            MensagemAtencao(QStringLiteral("Procedimento Abortado."));
            return;
        }
        db::Transaction tr(dm->Interbase);
        const auto c = LerChequeEmitido(tr, cheques[i]);
        QString banco;
        if (c) {
            db::Query q(tr, QStringLiteral("SELECT BANCO_BOLETO FROM CONTA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CONTA"));
            q.setInt("EMPRESA", EmpresaAtual);
            q.setInt("CONTA", c->conta);
            q.open();
            banco = q.isEmpty() ? QString() : q.field(0).asString();
        }
        tr.commit();
        if (c && ImprimirCheque(banco, par.texto(parsis::Coluna::CIDADE), nomeFornecedor_, documento_.emissao, c->valor))
            MarcarChequeImpresso(EmpresaAtual, c->numero);
    }
}

double Tfrmmov_contas_pagar_condicao_pagamento::totalParcelasGuardadas() const
{
    double total = 0;
    const int valor = tbpagar.fieldIndex(QStringLiteral("VALOR"));
    for (int i = 0; i < tbpagar.recordCount(); ++i)
        total += tbpagar.fieldAt(i, valor).asDouble();
    return CentavosPagar(total);
}

bool Tfrmmov_contas_pagar_condicao_pagamento::guardarParcelaDigitada()
{
    if (!tbpagar.isEditing())
        return true;
    try {
        tbpagar.post();
    } catch (...) {
        // Refused by the row checks (told): the row's change is dropped.
        if (tbpagar.isEditing())
            tbpagar.cancel();
        dbvencimento_a_prazo->setFocus();
        return false;
    }
    return true;
}

void Tfrmmov_contas_pagar_condicao_pagamento::novaParcela()
{
    // A new row nothing was typed into stays the one to type in.
    if (parcelaIntocada(tbpagar) || !guardarParcelaDigitada())
        return;
    tbpagar.append();
    dbvencimento_a_prazo->setFocus();
    dbvencimento_a_prazo->setCurrentIndex(modeloPagar_->index(modeloPagar_->rowCount() - 1, 2));
}

void Tfrmmov_contas_pagar_condicao_pagamento::proporValorParcela()
{
    if (!tbpagar.isActive() || (tbpagar.recordCount() == 0 && !tbpagar.isEditing())
        || CentavosPagar(tbpagar.field(QStringLiteral("VALOR")).asDouble()) != 0)
        return;
    // What the document lacks after the cash and the instalments already listed.
    const double resto = CentavosPagar(documento_.valorDocumento
                                       - (totalParcelasGuardadas() + CentavosPagar(valorCampoCondicao(edtvalor_dinheiro))));
    if (resto <= 0) {
        btngravar->setFocus();
        return;
    }
    if (!tbpagar.isEditing())
        tbpagar.edit();
    tbpagar.field(QStringLiteral("VALOR")).setDouble(resto);
}

void Tfrmmov_contas_pagar_condicao_pagamento::excluirLinha(QTableView* grade, db::MemoryTable& tabela,
                                                           const QString& pergunta)
{
    if (tabela.isEditing())
        tabela.cancel();
    const int linha = grade->currentIndex().row();
    if (tabela.recordCount() > 0 && linha >= 0 && Confirmar(pergunta)) {
        tabela.setRecNo(linha + 1);
        tabela.remove();
        atualizarTotais();
    }
    grade->setFocus();
}

bool Tfrmmov_contas_pagar_condicao_pagamento::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)
            && qobject_cast<QTableView*>(objeto))
            return true;
        if (objeto == dbvencimento_a_prazo && k->modifiers() == Qt::NoModifier) {
            if (k->key() == Qt::Key_Delete) {
                if (tbpagar.state() == db::DatasetState::Insert)
                    tbpagar.cancel();
                else
                    excluirLinha(dbvencimento_a_prazo, tbpagar, QStringLiteral("Confirma a exclusão da Parcela ?"));
                return true;
            }
            const bool ultima = dbvencimento_a_prazo->currentIndex().row() >= modeloPagar_->rowCount() - 1;
            if (k->key() == Qt::Key_Insert || (k->key() == Qt::Key_Down && ultima)) {
                novaParcela();
                return true;
            }
        }
        if (k->key() == Qt::Key_Delete && objeto == dbcheque_emitido) {
            excluirLinha(dbcheque_emitido, tbcheque_emitido, QStringLiteral("Confirma a exclusão do Item do Cheque Emitido ?"));
            return true;
        }
        if (k->key() == Qt::Key_Delete && objeto == dbcheque_recebido) {
            excluirLinha(dbcheque_recebido, tbcheque_recebido, QStringLiteral("Confirma a exclusão do Cheque Recebido ?"));
            return true;
        }
        if (k->key() == Qt::Key_F4 && (objeto == edtconta_dinheiro || objeto == edtconta_cheque_emitido)) {
            const bool dinheiro = objeto == edtconta_dinheiro;
            const int codigo = PesquisarContaCorrenteReceber(
                (dinheiro ? edtdescricao_conta_dinheiro : edtdescricao_conta_cheque_emitido)->text(), windowTitle());
            if (codigo > 0) {
                static_cast<QLineEdit*>(objeto)->setText(QString::number(codigo));
                dinheiro ? edtconta_dinheiroExit() : edtconta_cheque_emitidoExit();
            }
            return true;
        }
        if (k->key() == Qt::Key_F4 && objeto == edtnumero_cheque_recebido) {
            RestaurarTelaAtiva restaurar{windowTitle()};
            if (const auto c = ConsultarChequeRecebido(ListaInicialCheques::Pendentes); c && c->numero > 0)
                incluirChequeRecebido(c->numero);
            return true;
        }
        if (k->key() == Qt::Key_F3 && (objeto == edtconta_dinheiro || objeto == edtconta_cheque_emitido)) {
            RestaurarTelaAtiva restaurar{windowTitle()};
            AbrirFormulario(QStringLiteral("Tfrmcad_conta_corrente"), nullptr, true);
            return true;
        }
        if (!qobject_cast<QTableView*>(objeto) && NavegarCamposReceber(this, k))
            return true;
    }
    return ui::Screen::eventFilter(objeto, evento);
}
