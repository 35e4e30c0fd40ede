#include "products/ucad_produto_montagem.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/ponto_salvamento.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uprogresso.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"

#include <QCloseEvent>

#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString formatoMedidaMontagem = QStringLiteral("0.,00####");
const QStringList tabelasLinhasMontagem{QStringLiteral("PRODUTO_MONTAGEM_CORTE"), QStringLiteral("PRODUTO_MONTAGEM_PECAS"),
                                        QStringLiteral("PRODUTO_MONTAGEM_SERVICO")};

int maiorNumeroMontagem(db::Transaction& tr, int empresa)
{
    db::Query q(tr, QStringLiteral("SELECT MAX(CADASTRO) CADASTRO FROM PRODUTO_MONTAGEM WHERE EMPRESA = :EMPRESA"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.open();
    return q.field(0).asInt();
}

// The columns of a table but the ones named, from the catalogue.
QStringList colunasMontagem(db::Transaction& tr, const QString& tabela, const QStringList& fora)
{
    QStringList colunas;
    for (const db::ColumnInfo& c : tr.database().columns(tabela))
        if (!fora.contains(c.name))
            colunas << c.name;
    return colunas;
}

} // namespace

int ClonarMontagem(db::Transaction& tr, int empresa, int origem)
{
    const QString colunas =
        colunasMontagem(tr, QStringLiteral("PRODUTO_MONTAGEM"), {QStringLiteral("EMPRESA"), QStringLiteral("CADASTRO"),
                                                                 QStringLiteral("DESCRICAO")})
            .join(QStringLiteral(", "));
    int novo = maiorNumeroMontagem(tr, empresa) + 1;
    // A number another station holds (stored, or still in its open work) is passed over.
    for (int tentativa = 0;; ++tentativa, ++novo) {
        PontoSalvamento passo(tr, "CLONE_MONTAGEM");
        try {
            db::Query q(tr, QStringLiteral("INSERT INTO PRODUTO_MONTAGEM (EMPRESA, CADASTRO, DESCRICAO, %1) "
                                           "SELECT EMPRESA, :NOVO, SUBSTRING(COALESCE(DESCRICAO, '') || ' - Cópia' "
                                           "FROM 1 FOR 120), %1 FROM PRODUTO_MONTAGEM "
                                           "WHERE EMPRESA = :EMPRESA AND CADASTRO = :ORIGEM")
                                .arg(colunas));
            q.setInt(QStringLiteral("NOVO"), novo);
            q.setInt(QStringLiteral("EMPRESA"), empresa);
            q.setInt(QStringLiteral("ORIGEM"), origem);
            q.execute();
        } catch (const db::Error& e) {
            if (!(e.isUniqueViolation() || e.isLockConflict()) || tentativa >= 50)
                throw;
            continue;
        }
        passo.concluir();
        break;
    }
    for (const QString& tabela : tabelasLinhasMontagem) {
        const QString linhas =
            colunasMontagem(tr, tabela, {QStringLiteral("EMPRESA"), QStringLiteral("PRODUTO_MONTAGEM")})
                .join(QStringLiteral(", "));
        db::Query q(tr, QStringLiteral("INSERT INTO %1 (EMPRESA, PRODUTO_MONTAGEM, %2) SELECT EMPRESA, :NOVO, %2 "
                                       "FROM %1 WHERE EMPRESA = :EMPRESA AND PRODUTO_MONTAGEM = :ORIGEM ORDER BY SEQ")
                            .arg(tabela, linhas));
        q.setInt(QStringLiteral("NOVO"), novo);
        q.setInt(QStringLiteral("EMPRESA"), empresa);
        q.setInt(QStringLiteral("ORIGEM"), origem);
        q.execute();
    }
    return novo;
}

QLabel* PaginaGradeMontagem(QTabWidget& abas, const QString& titulo, GradeDetalhe& grade)
{
    auto* p = new QWidget(&abas);
    auto* l = new QVBoxLayout(p);
    auto* nome = new QLabel(p);
    QFont f = nome->font();
    f.setBold(true);
    nome->setFont(f);
    l->addWidget(nome);
    grade.setParent(p);
    l->addWidget(&grade, 1);
    abas.addTab(p, titulo);
    return nome;
}

void ColunaMateriaPrimaMontagem(GradeDetalhe& grade, const QString& titulo, std::function<void()> aposCadastro)
{
    const auto pesquisa = [titulo] {
        PedidoPesquisa pedido;
        pedido.indiceNome = QStringLiteral("IDXDESCRICAO_PRODUTO");
        pedido.indiceAlternativo = QStringLiteral("IDXREFERENCIA_PRODUTO");
        pedido.modo = QStringLiteral("n");
        pedido.filtro.tipo = QStringLiteral("Material");
        RestaurarTelaAtiva restaurar{titulo};
        const RespostaPesquisa r =
            Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_materia_prima"), nullptr, true); });
        return r.escolheu() ? QString::number(r.codigo) : QString();
    };
    GradeDetalhe* g = &grade;
    const auto cadastro = [g, titulo, aposCadastro] {
        const db::Field item = g->dados.isActive() ? g->dados.field(QStringLiteral("MATERIA_PRIMA")) : db::Field();
        MateriaPrimaAtual = item.isValid() && !item.isNull() ? item.asInt() : 0;
        {
            RestaurarTelaAtiva restaurar{titulo};
            AbrirFormulario(QStringLiteral("Tfrmcad_materia_prima"), nullptr, true);
        }
        if (aposCadastro)
            aposCadastro();
        return QString();
    };
    grade.colunaCodigo(QStringLiteral("MATERIA_PRIMA"), pesquisa, cadastro);
}

Tfrmcad_produto_montagem::Tfrmcad_produto_montagem(QWidget* parent)
    : ui::Screen(QStringLiteral("frmcad_produto_montagem"), parent)
{
    setWindowTitle(QStringLiteral("Configuração das Montagens do Produto"));
    setSizeGripEnabled(true);
    resize(1000, 640);
    trmontagem = std::make_unique<db::Transaction>(dm->Interbase, db::readCommittedNoWait());
    trmontagem->start();

    auto* v = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Produto"), this));
    edtproduto = new QLineEdit(this);
    edtproduto->setObjectName(QStringLiteral("edtproduto"));
    edtproduto->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), edtproduto));
    edtproduto->setMaximumWidth(90);
    btnproduto = new QToolButton(this);
    btnproduto->setText(QStringLiteral("..."));
    btnproduto->setFocusPolicy(Qt::NoFocus);
    edtdescricao_produto = new QLineEdit(this);
    edtdescricao_produto->setObjectName(QStringLiteral("edtdescricao_produto"));
    edtdescricao_produto->setReadOnly(true);
    edtdescricao_produto->setFocusPolicy(Qt::NoFocus);
    topo->addWidget(edtproduto);
    topo->addWidget(btnproduto);
    topo->addWidget(edtdescricao_produto, 1);
    v->addLayout(topo);

    const auto pesquisarProduto = [this] {
        PedidoPesquisa pedido;
        pedido.indiceNome = QStringLiteral("IDXDESCRICAO_PRODUTO");
        pedido.indiceAlternativo = QStringLiteral("IDXREFERENCIA_PRODUTO");
        pedido.modo = QStringLiteral("n");
        pedido.texto = edtdescricao_produto->text();
        RespostaPesquisa r;
        {
            RestaurarTelaAtiva restaurar{windowTitle()};
            r = Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_produto"), nullptr, true); });
        }
        if (r.escolheu())
            CarregarProduto(r.codigo);
    };
    connect(btnproduto, &QToolButton::clicked, this, pesquisarProduto);
    keys().addAction({Qt::Key_F4, Qt::NoModifier, pesquisarProduto, false, edtproduto});
    edtproduto->installEventFilter(this);
    connect(edtproduto, &QLineEdit::editingFinished, this, [this] {
        if (edtproduto->text() != codigoAoEntrar_) {
            codigoAoEntrar_ = edtproduto->text();
            CarregarProduto(("0" + edtproduto->text()).toInt());
        }
    });

    auto* rotulo = new QLabel(QStringLiteral(" Tipos de Montagem "), this);
    v->addWidget(rotulo);
    dbmontagem = new GradeDetalhe(*trmontagem, this);
    dbmontagem->setObjectName(QStringLiteral("dbmontagem"));
    v->addWidget(dbmontagem, 2);
    pcmontagem = new QTabWidget(this);
    v->addWidget(pcmontagem, 3);
    dbcorte = novaGradeLinhas(QStringLiteral("PRODUTO_MONTAGEM_CORTE"), true);
    dbpecas = novaGradeLinhas(QStringLiteral("PRODUTO_MONTAGEM_PECAS"), false);
    dbservico = novaGradeLinhas(QStringLiteral("PRODUTO_MONTAGEM_SERVICO"), false);
    dbcorte->setObjectName(QStringLiteral("dbcorte"));
    dbpecas->setObjectName(QStringLiteral("dbpecas"));
    dbservico->setObjectName(QStringLiteral("dbservico"));
    lbmontagem << PaginaGradeMontagem(*pcmontagem, QStringLiteral("Corte"), *dbcorte);
    lbmontagem << PaginaGradeMontagem(*pcmontagem, QStringLiteral("Peças"), *dbpecas);
    lbmontagem << PaginaGradeMontagem(*pcmontagem, QStringLiteral("Serviços"), *dbservico);
    montarMontagens();

    auto* botoes = new QHBoxLayout;
    lblcadastra_produto_processo = new QLabel(QStringLiteral("<a href=\"#\">Duplicar Registro ( Ctrl + F12 )</a>"), this);
    lblcadastra_produto_processo->setObjectName(QStringLiteral("lblcadastra_produto_processo"));
    // The clone is made from what is stored: the field being typed in is
    // left first, by the label and by Ctrl+F12.
    connect(lblcadastra_produto_processo, &QLabel::linkActivated, this,
            [this] { runAction(QStringLiteral("duplicar"), ui::Trigger::Button); });
    botoes->addWidget(lblcadastra_produto_processo);
    botoes->addStretch();
    btnGravar = new QPushButton(QStringLiteral("&Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    for (QPushButton* b : {btnGravar, btnSair}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    v->addLayout(botoes);
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { btnGravarClick(); }, btnGravar});
    declareAction(QStringLiteral("sair"), {[this](ui::Trigger) { btnSairClick(); }, btnSair, Qt::Key_Escape});
    declareAction(QStringLiteral("duplicar"), {[this](ui::Trigger) { DuplicarMontagem(); }, nullptr, 0, false, true});
    keys().addAction({Qt::Key_F12, Qt::ControlModifier, [this] { runAction(QStringLiteral("duplicar"), ui::Trigger::Key); }});

    // Enter on the empty new last line goes on to the next grid.
    const auto paraGrade = [this](int pagina, QWidget* alvo) {
        return [this, pagina, alvo] {
            pcmontagem->setCurrentIndex(pagina);
            alvo->setFocus();
        };
    };
    dbmontagem->colunaSaida = dbmontagem->colunaChave = QStringLiteral("DESCRICAO");
    dbmontagem->sair = paraGrade(1, dbpecas);
    dbcorte->colunaSaida = dbcorte->colunaChave = QStringLiteral("MATERIA_PRIMA");
    dbcorte->sair = paraGrade(1, dbpecas);
    dbpecas->colunaSaida = dbpecas->colunaChave = QStringLiteral("MATERIA_PRIMA");
    dbpecas->sair = paraGrade(2, dbservico);
    dbservico->colunaSaida = dbservico->colunaChave = QStringLiteral("MATERIA_PRIMA");
    dbservico->sair = [this] { btnGravar->setFocus(); };
    for (GradeDetalhe* g : {dbmontagem, dbcorte, dbpecas, dbservico}) {
        g->definirTeclas(keys());
        connect(g, &QTableView::clicked, this, [this, g](const QModelIndex& i) { celulaClicada(g, i); });
    }
}

Tfrmcad_produto_montagem::~Tfrmcad_produto_montagem() = default;

void Tfrmcad_produto_montagem::montarMontagens()
{
    auto& d = dbmontagem->dados;
    dbmontagem->confirmarCadaLinha = false;
    d.setSelectSql(QStringLiteral("SELECT EMPRESA, CADASTRO, PRODUTO, DESCRICAO, INATIVO FROM PRODUTO_MONTAGEM "
                                  "WHERE EMPRESA = :EMPRESA AND PRODUTO = :PRODUTO ORDER BY CADASTRO"));
    d.setInsertSql(QStringLiteral("INSERT INTO PRODUTO_MONTAGEM (EMPRESA, CADASTRO, PRODUTO, DESCRICAO, INATIVO) "
                                  "VALUES (:EMPRESA, :CADASTRO, :PRODUTO, :DESCRICAO, :INATIVO)"));
    d.setModifySql(QStringLiteral("UPDATE PRODUTO_MONTAGEM SET DESCRICAO = :DESCRICAO, INATIVO = :INATIVO "
                                  "WHERE EMPRESA = :OLD_EMPRESA AND CADASTRO = :OLD_CADASTRO"));
    d.setDeleteSql(QStringLiteral("DELETE FROM PRODUTO_MONTAGEM WHERE EMPRESA = :OLD_EMPRESA AND CADASTRO = :OLD_CADASTRO"));
    d.addCalculatedField(QStringLiteral("MARCA_INATIVO"), db::FieldType::VarChar, 3);
    d.onCalcFields = [](db::RecordSet& r) {
        r.field(QStringLiteral("MARCA_INATIVO"))
            .setValue(r.field(QStringLiteral("INATIVO")).asString() == QLatin1String("2") ? QStringLiteral("[X]")
                                                                                          : QStringLiteral("[ ]"));
    };
    d.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("CADASTRO")).setInt(maiorNumeroMontagem(*trmontagem, EmpresaAtual) + 1);
        r.field(QStringLiteral("PRODUTO")).setInt(produto_);
        r.field(QStringLiteral("INATIVO")).setValue(QStringLiteral("1"));
        // A new assembly has no lines yet.
        reabrirLinhas();
    };
    // The number shown is drawn again when the assembly is stored; one that
    // another station took meanwhile is passed over and the user told.
    auto proposto = std::make_shared<int>(0);
    auto tentado = std::make_shared<int>(0);
    d.beforePost = [this, proposto, tentado](db::RecordSet& r) {
        if (r.state() == db::DatasetState::Insert && !produto_)
            MensagemAtencao(QStringLiteral("Informe o produto."), true);
        if (r.field(QStringLiteral("DESCRICAO")).asString().trimmed().isEmpty())
            MensagemAtencao(QStringLiteral("Informe a descrição da montagem."), true);
        *proposto = r.state() == db::DatasetState::Insert ? r.field(QStringLiteral("CADASTRO")).asInt() : 0;
        *tentado = 0;
    };
    // A number still in another station's open work is not in MAX: the next
    // draw goes past the one just refused.
    dbmontagem->numerarAoGravar(QStringLiteral("CADASTRO"), [this, tentado] {
        *tentado = std::max(maiorNumeroMontagem(*trmontagem, EmpresaAtual) + 1, *tentado + 1);
        return *tentado;
    });
    dbmontagem->aposPostar = [this, proposto](db::RecordSet& r) {
        alterado_ = true;
        const int gravado = r.field(QStringLiteral("CADASTRO")).asInt();
        if (*proposto && gravado != *proposto)
            MensagemAtencao(QStringLiteral("O número %1 foi utilizado por outra estação. A montagem foi gravada com o "
                                           "número %2.")
                                .arg(*proposto)
                                .arg(gravado));
        *proposto = 0;
        reabrirLinhas();
    };
    // An assembly goes with its lines.
    d.antesRemover = [this](const DadosGradeDetalhe::ValorLinha& valor) {
        for (const QString& tabela : tabelasLinhasMontagem) {
            db::Query q(*trmontagem, QStringLiteral("DELETE FROM %1 WHERE EMPRESA = :EMPRESA AND PRODUTO_MONTAGEM = :MONTAGEM")
                                         .arg(tabela));
            q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
            q.setInt(QStringLiteral("MONTAGEM"), valor(QStringLiteral("CADASTRO")).toInt());
            q.execute();
        }
    };
    dbmontagem->aposExcluir = [this](db::RecordSet&) {
        alterado_ = true;
        reabrirLinhas();
    };
    d.afterScroll = [this](db::RecordSet& r) {
        dbmontagem->perguntaExclusao = QStringLiteral("Confirma a exclusão permanente da montagem \"%1\"?")
                                           .arg(r.isEmpty() ? QString() : r.field(QStringLiteral("DESCRICAO")).asString());
        reabrirLinhas();
    };
    dbmontagem->definirColunas({{QStringLiteral("CADASTRO"), QStringLiteral("Montagem"), 80, {}, {}, {}, {}, true},
                                {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição da Montagem"), 560, {}, {}, {}, {},
                                 false, ui::CharCase::Upper},
                                {QStringLiteral("MARCA_INATIVO"), QStringLiteral("Inativo"), 60, Qt::AlignCenter, {}, {},
                                 {}, true}});
    dbmontagem->colunasPuladas = QStringList{QStringLiteral("CADASTRO"), QStringLiteral("MARCA_INATIVO")};
    // The empty assembly left to type in (after a delete, or never named) is dropped, not stored.
    dbmontagem->linhaIntocada = [](const db::RecordSet& r) {
        return r.field(QStringLiteral("DESCRICAO")).asString().trimmed().isEmpty();
    };
}

GradeDetalhe* Tfrmcad_produto_montagem::novaGradeLinhas(const QString& tabela, bool corte)
{
    auto* g = new GradeDetalhe(*trmontagem, this);
    g->confirmarCadaLinha = false;
    auto& d = g->dados;
    const QString medidas = corte ? QStringLiteral(", P.COMPRIMENTO AS MEDIDA_PADRAO_1, P.LARGURA AS MEDIDA_PADRAO_2, "
                                                   "L.COMPRIMENTO, L.COMPRIMENTO_2, L.QUEBRA")
                                  : QString();
    d.setSelectSql(QStringLiteral("SELECT L.EMPRESA, L.PRODUTO_MONTAGEM, L.SEQ, L.MATERIA_PRIMA, "
                                  "P.DESCRICAO AS DESCRICAO_MATERIA_PRIMA, P.UNIDADE, L.OBSERVACAO, L.QUANTIDADE%1 "
                                  "FROM %2 L LEFT JOIN PRODUTO P ON P.EMPRESA = L.EMPRESA AND P.CADASTRO = L.MATERIA_PRIMA "
                                  "WHERE L.EMPRESA = :EMPRESA AND L.PRODUTO_MONTAGEM = :PRODUTO_MONTAGEM ORDER BY L.SEQ")
                       .arg(medidas, tabela));
    const QString extras = corte ? QStringLiteral(", COMPRIMENTO, COMPRIMENTO_2, QUEBRA") : QString();
    const QString valoresExtras = corte ? QStringLiteral(", :COMPRIMENTO, :COMPRIMENTO_2, :QUEBRA") : QString();
    d.setInsertSql(QStringLiteral("INSERT INTO %1 (EMPRESA, PRODUTO_MONTAGEM, SEQ, MATERIA_PRIMA, OBSERVACAO, QUANTIDADE%2) "
                                  "VALUES (:EMPRESA, :PRODUTO_MONTAGEM, :SEQ, :MATERIA_PRIMA, :OBSERVACAO, :QUANTIDADE%3)")
                       .arg(tabela, extras, valoresExtras));
    d.setModifySql(QStringLiteral("UPDATE %1 SET MATERIA_PRIMA = :MATERIA_PRIMA, OBSERVACAO = :OBSERVACAO, "
                                  "QUANTIDADE = :QUANTIDADE%2 WHERE EMPRESA = :OLD_EMPRESA "
                                  "AND PRODUTO_MONTAGEM = :OLD_PRODUTO_MONTAGEM AND SEQ = :OLD_SEQ")
                       .arg(tabela, corte ? QStringLiteral(", COMPRIMENTO = :COMPRIMENTO, COMPRIMENTO_2 = :COMPRIMENTO_2, "
                                                           "QUEBRA = :QUEBRA")
                                          : QString()));
    d.setDeleteSql(QStringLiteral("DELETE FROM %1 WHERE EMPRESA = :OLD_EMPRESA AND PRODUTO_MONTAGEM = :OLD_PRODUTO_MONTAGEM "
                                  "AND SEQ = :OLD_SEQ")
                       .arg(tabela));
    d.onNewRecord = [this, corte, tabela](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("PRODUTO_MONTAGEM")).setInt(montagemAtual());
        db::Query q(*trmontagem, QStringLiteral("SELECT MAX(SEQ) SEQ FROM %1 WHERE EMPRESA = :EMPRESA "
                                                "AND PRODUTO_MONTAGEM = :MONTAGEM").arg(tabela));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("MONTAGEM"), montagemAtual());
        q.open();
        r.field(QStringLiteral("SEQ")).setInt(q.field(0).isNull() ? 1 : q.field(0).asInt() + 1);
        r.field(QStringLiteral("QUANTIDADE")).setValue(1.0);
        if (corte)
            r.field(QStringLiteral("QUEBRA")).setValue(QStringLiteral("1"));
    };
    d.setOnChange(QStringLiteral("MATERIA_PRIMA"), [this, g, corte](db::Field f) { itemDigitado(g, corte, f); });
    if (corte) {
        struct Medida {
            const char* campo;
            const char* padrao;
            const char* invalida;
            const char* maior;
        };
        for (const Medida& m : {Medida{"COMPRIMENTO", "MEDIDA_PADRAO_1", "Medida inválido. Verifique...",
                                       "A medida não pode ser maior que a medida padrão. Verifique..."},
                                Medida{"COMPRIMENTO_2", "MEDIDA_PADRAO_2", "Medida 2 inválida. Verifique...",
                                       "A medida 2 não pode ser maior que a medida padrão 2. Verifique..."}}) {
            const QString padrao = QString::fromLatin1(m.padrao);
            const QString invalida = QString::fromUtf8(m.invalida);
            const QString maior = QString::fromUtf8(m.maior);
            d.setUnreadableMessage(QString::fromLatin1(m.campo), invalida);
            d.setValueSetter(QString::fromLatin1(m.campo), [&d, padrao, maior](db::Field, const db::Typed& t) {
                if (t.isNull())
                    return QVariant();
                const double valor = os::roundHalfAway(t.number(), 3);
                // An item whose standard measure is 0 cannot be cut.
                if (valor > d.field(padrao).asDouble())
                    MensagemAtencao(maior, true);
                return valor > 0 ? QVariant(valor) : QVariant();
            });
        }
    }
    const QString mensagemQuantidade = tabela.endsWith(QLatin1String("CORTE"))   ? QStringLiteral("Informe a quantidade de cortes.")
                                       : tabela.endsWith(QLatin1String("PECAS")) ? QStringLiteral("Informe a quantidade de peças.")
                                                                                 : QStringLiteral("Informe a quantidade de serviços.");
    d.beforePost = [this, g, corte, mensagemQuantidade](db::RecordSet& r) {
        // A line belongs to a stored assembly, never to none.
        if (r.field(QStringLiteral("PRODUTO_MONTAGEM")).asInt() <= 0)
            recusar(g, QStringLiteral("MATERIA_PRIMA"), QStringLiteral("Informe a montagem."));
        if (r.field(QStringLiteral("MATERIA_PRIMA")).isNull())
            recusar(g, QStringLiteral("MATERIA_PRIMA"), QStringLiteral("Informe a matéria-prima."));
        if (r.field(QStringLiteral("QUANTIDADE")).asDouble() <= 0)
            recusar(g, QStringLiteral("QUANTIDADE"), mensagemQuantidade);
        if (!corte)
            return;
        if (r.field(QStringLiteral("COMPRIMENTO")).asDouble() <= 0)
            recusar(g, QStringLiteral("COMPRIMENTO"), QStringLiteral("Informe a medida 1."));
        if (r.field(QStringLiteral("COMPRIMENTO_2")).asDouble() <= 0)
            r.field(QStringLiteral("COMPRIMENTO_2")).setValue(QVariant());
    };
    // A line never typed into is dropped, not refused.
    g->linhaIntocada = [](const db::RecordSet& r) {
        return r.field(QStringLiteral("MATERIA_PRIMA")).isNull() && r.field(QStringLiteral("OBSERVACAO")).isNull();
    };
    g->aposPostar = [this](db::RecordSet&) { alterado_ = true; };
    g->aposExcluir = [this](db::RecordSet&) { alterado_ = true; };
    // Lines are typed into the current assembly: one being typed is stored
    // first; with none, the grid offers no line.
    g->aoEntrar = [this] { return dbmontagem->gravarPendente() && montagemAtual() > 0; };
    d.afterScroll = [g](db::RecordSet& r) {
        g->perguntaExclusao = QStringLiteral("Confirma a exclusão de \"%1\"?")
                                  .arg(r.isEmpty() ? QString() : r.field(QStringLiteral("DESCRICAO_MATERIA_PRIMA")).asString());
    };
    QList<ui::ColumnSpec> colunas{
        {QStringLiteral("MATERIA_PRIMA"), QStringLiteral("Cadastro"), 70},
        {QStringLiteral("DESCRICAO_MATERIA_PRIMA"), QStringLiteral("Descrição da Matéria-Prima"), 300, {}, {}, {}, {}, true},
        {QStringLiteral("UNIDADE"), QStringLiteral("U.M."), 40, {}, {}, {}, {}, true}};
    if (corte)
        colunas << ui::ColumnSpec{QStringLiteral("MEDIDA_PADRAO_1"), QStringLiteral("Medida Padrão 1"), 90, {},
                                  formatoMedidaMontagem, {}, {}, true}
                << ui::ColumnSpec{QStringLiteral("MEDIDA_PADRAO_2"), QStringLiteral("Medida Padrão 2"), 90, {},
                                  formatoMedidaMontagem, {}, {}, true};
    colunas << ui::ColumnSpec{QStringLiteral("OBSERVACAO"), QStringLiteral("Observação"), 200, {}, {}, {}, {}, false,
                              ui::CharCase::Upper}
            << ui::ColumnSpec{QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 80, {}, formatoMedidaMontagem,
                              QStringLiteral("0.######")};
    if (corte) {
        d.addCalculatedField(QStringLiteral("MARCA_QUEBRA"), db::FieldType::VarChar, 3);
        d.onCalcFields = [](db::RecordSet& r) {
            r.field(QStringLiteral("MARCA_QUEBRA"))
                .setValue(r.field(QStringLiteral("QUEBRA")).asString() == QLatin1String("2") ? QStringLiteral("[X]")
                                                                                             : QStringLiteral("[ ]"));
        };
        colunas << ui::ColumnSpec{QStringLiteral("COMPRIMENTO"), QStringLiteral("Medida 1"), 80, {}, formatoMedidaMontagem,
                                  QStringLiteral("0.###")}
                << ui::ColumnSpec{QStringLiteral("COMPRIMENTO_2"), QStringLiteral("Medida 2"), 80, {},
                                  formatoMedidaMontagem, QStringLiteral("0.###")}
                << ui::ColumnSpec{QStringLiteral("MARCA_QUEBRA"), QStringLiteral("Quebra"), 50, Qt::AlignCenter, {}, {},
                                  {}, true};
    }
    g->definirColunas(colunas);
    ColunaMateriaPrimaMontagem(*g, windowTitle(), [this] { MateriaPrimaAtual = produto_; });
    g->colunasPuladas = QStringList{QStringLiteral("DESCRICAO_MATERIA_PRIMA"), QStringLiteral("UNIDADE"),
                                    QStringLiteral("MEDIDA_PADRAO_1"), QStringLiteral("MEDIDA_PADRAO_2"),
                                    QStringLiteral("MARCA_QUEBRA")};
    g->colunaRetorno(QStringLiteral("OBSERVACAO"), QStringLiteral("MATERIA_PRIMA"));
    return g;
}

int Tfrmcad_produto_montagem::montagemAtual() const
{
    const auto& d = dbmontagem->dados;
    if (!d.isActive() || d.isEmpty() || d.state() == db::DatasetState::Insert)
        return 0;
    return d.field(QStringLiteral("CADASTRO")).asInt();
}

void Tfrmcad_produto_montagem::recusar(GradeDetalhe* grade, const QString& coluna, const QString& texto)
{
    for (int i = 0; i < grade->modelo->columnCount(); ++i)
        if (grade->modelo->column(i).field == coluna)
            grade->setCurrentIndex(grade->modelo->index(qMax(0, grade->modelo->currentRow()), i));
    MensagemAtencao(texto, true);
}

void Tfrmcad_produto_montagem::itemDigitado(GradeDetalhe* grade, bool corte, db::Field campo)
{
    if (lendoItem_)
        return;
    lendoItem_ = true;
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{lendoItem_};
    auto& d = grade->dados;
    QString descricao, unidade;
    QVariant padrao1 = 0.0, padrao2 = 0.0;
    bool aceito = false;
    if (!campo.isNull()) {
        db::Query q(*trmontagem, QStringLiteral("SELECT DESCRICAO, UNIDADE, COMPRIMENTO, LARGURA, INATIVO FROM PRODUTO "
                                                "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("CADASTRO"), campo.asInt());
        q.open();
        if (!q.isEmpty()) {
            if (q.field(4).asString() == QLatin1String("1")) {
                aceito = true;
                descricao = q.field(0).asString();
                unidade = q.field(1).asString();
                padrao1 = q.field(2).asDouble();
                padrao2 = q.field(3).asDouble();
            } else {
                MensagemAtencao(corte ? QStringLiteral("O Item  ") + q.field(0).asString() + QStringLiteral("  está inativo.")
                                      : QStringLiteral("O Item \"") + q.field(0).asString() +
                                            QStringLiteral("\"  está inativo."));
            }
        }
    }
    if (!aceito)
        campo.setValue(QVariant());
    d.field(QStringLiteral("DESCRICAO_MATERIA_PRIMA")).setValue(aceito ? QVariant(descricao) : QVariant());
    d.field(QStringLiteral("UNIDADE")).setValue(aceito ? QVariant(unidade) : QVariant());
    if (corte) {
        d.field(QStringLiteral("MEDIDA_PADRAO_1")).setValue(padrao1);
        d.field(QStringLiteral("MEDIDA_PADRAO_2")).setValue(padrao2);
    }
}

void Tfrmcad_produto_montagem::reabrirLinhas()
{
    // No stored assembly current: no lines (never those filed under no assembly).
    const int montagem = montagemAtual() > 0 ? montagemAtual() : -1;
    for (GradeDetalhe* g : {dbcorte, dbpecas, dbservico})
        g->reabrir([montagem](db::Query& q) {
            q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
            q.setInt(QStringLiteral("PRODUTO_MONTAGEM"), montagem);
        });
    mostrarNomeMontagem();
}

void Tfrmcad_produto_montagem::mostrarNomeMontagem()
{
    const auto& d = dbmontagem->dados;
    const QString nome = d.isActive() && !d.isEmpty() ? d.field(QStringLiteral("DESCRICAO")).asString() : QString();
    for (QLabel* l : lbmontagem)
        l->setText(nome);
}

void Tfrmcad_produto_montagem::CarregarProduto(int codigo)
{
    for (GradeDetalhe* g : {dbmontagem, dbcorte, dbpecas, dbservico}) {
        g->cancelar();
        g->dados.close();
    }
    trmontagem->ensureActive();
    db::Query q(*trmontagem, QStringLiteral("SELECT DESCRICAO FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CADASTRO"), codigo);
    q.open();
    if (codigo <= 0 || q.isEmpty()) {
        produto_ = 0;
        MateriaPrimaAtual = 0;
        edtdescricao_produto->clear();
        mostrarNomeMontagem();
        return;
    }
    produto_ = codigo;
    MateriaPrimaAtual = codigo;
    edtproduto->setText(QString::number(codigo));
    codigoAoEntrar_ = edtproduto->text();
    edtdescricao_produto->setText(q.field(0).asString());
    dbmontagem->reabrir([this](db::Query& m) {
        m.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        m.setInt(QStringLiteral("PRODUTO"), produto_);
    });
    reabrirLinhas();
}

void Tfrmcad_produto_montagem::screenShown()
{
    pcmontagem->setCurrentIndex(0);
    if (MateriaPrimaAtual > 0)
        CarregarProduto(MateriaPrimaAtual);
    dbcorte->setFocus();
}

void Tfrmcad_produto_montagem::celulaClicada(GradeDetalhe* grade, const QModelIndex& indice)
{
    if (!indice.isValid() || !grade->modelo)
        return;
    const QString campo = grade->modelo->column(indice.column()).field;
    auto& d = grade->dados;
    if (!d.isActive() || d.isEmpty())
        return;
    if (grade == dbmontagem && campo == QLatin1String("MARCA_INATIVO")) {
        if (d.field(QStringLiteral("CADASTRO")).asInt() <= 0 || d.state() == db::DatasetState::Insert)
            return;
        if (!d.isEditing())
            d.edit();
        d.field(QStringLiteral("INATIVO"))
            .setValue(d.field(QStringLiteral("INATIVO")).asString() == QLatin1String("2") ? QStringLiteral("1")
                                                                                          : QStringLiteral("2"));
        d.post();
        return;
    }
    if (grade == dbcorte && campo == QLatin1String("MARCA_QUEBRA")) {
        if (d.field(QStringLiteral("MATERIA_PRIMA")).isNull())
            return;
        if (!d.isEditing())
            d.edit();
        d.field(QStringLiteral("QUEBRA"))
            .setValue(d.field(QStringLiteral("QUEBRA")).asString() == QLatin1String("2") ? QStringLiteral("1")
                                                                                         : QStringLiteral("2"));
        grade->setCurrentIndex(grade->modelo->index(indice.row(), indice.column() - 1));
    }
}

void Tfrmcad_produto_montagem::DuplicarMontagem()
{
    // The cell being typed goes into its row first, by its column's rule:
    // the clone is made from what is stored.
    if (!gravarLinhasDigitadas())
        return;
    const int origem = montagemAtual();
    if (origem <= 0)
        return;
    const QString nome = dbmontagem->dados.field(QStringLiteral("DESCRICAO")).asString();
    if (!Confirmar(QStringLiteral("Deseja realmente duplicar a montagem selecionada?") + QStringLiteral("\r\n\r\n") +
                   QString::number(origem) + QStringLiteral(" - ") + nome))
        return;
    AbrirBarraProgresso(3, QStringLiteral("Clonando Montagem"));
    int novo = 0;
    try {
        AvancarBarraProgresso(1, QStringLiteral("Clonando Montagem - Corte"));
        novo = ClonarMontagem(*trmontagem, EmpresaAtual, origem);
        AvancarBarraProgresso(1, QStringLiteral("Clonando Montagem - Peças"));
        AvancarBarraProgresso(1, QStringLiteral("Clonando Montagem - Serviços"));
    } catch (...) {
        FecharBarraProgresso();
        throw;
    }
    FecharBarraProgresso();
    alterado_ = true;
    dbmontagem->reabrir([this](db::Query& m) {
        m.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        m.setInt(QStringLiteral("PRODUTO"), produto_);
    });
    dbmontagem->dados.locate(QStringLiteral("CADASTRO"), novo);
    reabrirLinhas();
    MensagemAtencao(QStringLiteral("Montagem clonada com sucesso!!!"));
}

// Each grid's row being typed, with its open cell, settled as leaving the
// grid does; false when a rule refused (told, the cursor left in the row).
bool Tfrmcad_produto_montagem::gravarLinhasDigitadas()
{
    for (GradeDetalhe* g : {dbmontagem, dbcorte, dbpecas, dbservico})
        if (g->dados.isActive() && !g->gravarPendente())
            return false;
    return true;
}

bool Tfrmcad_produto_montagem::pendente() const
{
    if (alterado_)
        return true;
    for (GradeDetalhe* g : {dbmontagem, dbcorte, dbpecas, dbservico})
        if (g->dados.isActive() && g->dados.isEditing() && !(g->linhaIntocada && g->linhaIntocada(g->dados)))
            return true;
    return false;
}

void Tfrmcad_produto_montagem::btnGravarClick()
{
    if (!Confirmar(QStringLiteral("Deseja realmente gravar todas as alterações?")) || !gravarLinhasDigitadas())
        return;
    trmontagem->commitRetaining();
    alterado_ = false;
    saindo_ = true;
    close();
}

void Tfrmcad_produto_montagem::btnSairClick()
{
    if (!Confirmar(QStringLiteral("Deseja realmente sair e cancelar as alterações?")))
        return;
    saindo_ = true;
    close();
}

void Tfrmcad_produto_montagem::closeEvent(QCloseEvent* evento)
{
    // Closed another way with work pending: the same question as "Sair".
    if (!saindo_ && pendente() && !Confirmar(QStringLiteral("Deseja realmente sair e cancelar as alterações?"))) {
        evento->ignore();
        return;
    }
    for (GradeDetalhe* g : {dbmontagem, dbcorte, dbpecas, dbservico}) {
        g->cancelar();
        g->dados.close();
    }
    if (trmontagem->isActive())
        trmontagem->rollback();
    ui::Screen::closeEvent(evento);
}
