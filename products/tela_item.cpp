#include "products/tela_item.h"

#include "frames/formularios.h"
#include "products/grades_item.h"
#include "products/saldo_produto.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/funcoes_texto.h"
#include "platform/db/query.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>

DeclaracaoCadastro DeclaracaoCadastroItem(const QString& rotuloDescricao, const QString& classeConsulta,
                                          const QString& condicaoPassos, const QString& rotuloCodigo)
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("PRODUTO");
    d.rotuloDescricao = rotuloDescricao;
    // The save's own checks name the description in their order.
    d.descricaoObrigatoria = false;
    d.classeConsulta = classeConsulta;
    d.indiceNome = QStringLiteral("IDXDESCRICAO_PRODUTO");
    d.indiceAlternativo = QStringLiteral("IDXREFERENCIA_PRODUTO");
    d.novoRegistroSomentePeloBotao = true;
    d.passosSomenteNoCodigo = true;
    d.commitRetaining = true;
    // Products and materials share the codes; the stepping keys pass over the other kind.
    d.condicaoPassos = condicaoPassos;
    // The balance moves by differences and the cubage follows the packagings:
    // neither is written from what the screen loaded.
    d.camposLeitura = {QStringLiteral("SALDO"), QStringLiteral("CUBAGEM")};
    d.rotuloCodigoObrigatorio = rotuloCodigo;
    return d;
}

QFormLayout* CelulaItem(QGridLayout* grade, int linha, int coluna, int colunas)
{
    auto* f = new QFormLayout;
    f->setContentsMargins(0, 0, 0, 0);
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    grade->addLayout(f, linha, coluna, 1, colunas);
    return f;
}

QWidget* PaginaItem(QTabWidget* abas, const QString& nome, const QString& titulo)
{
    auto* p = new QWidget(abas);
    p->setObjectName(nome);
    abas->addTab(p, titulo);
    return p;
}

QList<QFormLayout*> ColunasPaginaItem(QWidget* pagina, int colunas)
{
    auto* h = new QHBoxLayout(pagina);
    QList<QFormLayout*> forms;
    for (int i = 0; i < colunas; ++i) {
        auto* f = new QFormLayout;
        f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        h->addLayout(f, 1);
        forms << f;
    }
    return forms;
}

void FormatoNumeroItem(ui::DataLineEdit* e, const QString& exibe, const QString& edita, int largura)
{
    e->setDisplayFormat(exibe);
    e->setEditFormat(edita);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(largura);
}

QLabel* RotuloDoCampo(const QWidget* tela, QWidget* campo)
{
    for (QFormLayout* f : tela->findChildren<QFormLayout*>())
        if (QWidget* r = f->labelForField(campo))
            return qobject_cast<QLabel*>(r);
    return nullptr;
}

void SaldoPorDiferencaItem(TfrmCadastroBase& tela, std::function<double()> saldoMostrado, const QString& historico)
{
    tela.query1->setFieldReadOnly(QStringLiteral("CUBAGEM"));
    QString colunas = tela.query1->sql().left(tela.query1->sql().lastIndexOf(QStringLiteral(" WHERE ")));
    colunas.remove(QStringLiteral(", SALDO"));
    colunas.remove(QStringLiteral(", CUBAGEM"));
    tela.query1->setRefreshSql(colunas + QStringLiteral(" WHERE EMPRESA = :OLD_EMPRESA AND CADASTRO = :OLD_CADASTRO"));
    tela.query1->aposEscrever = [&tela, saldoMostrado = std::move(saldoMostrado), historico](bool inserindo) {
        const db::Field saldo = tela.query1->field(QStringLiteral("SALDO"));
        const double digitado = saldo.asDouble();
        const double diferenca = digitado - (inserindo ? 0.0 : saldoMostrado());
        if (diferenca != 0)
            MoverSaldoCadastroProduto(*tela.trquery1, tela.query1->field(QStringLiteral("CADASTRO")).asInt(), diferenca,
                                      historico);
    };
}

void LimparDescricaoAoSair(TfrmCadastroBase& tela)
{
    QObject::connect(tela.edtdescricao, &ui::DataLineEdit::left, &tela, [&tela] {
        if (!tela.query1->isActive() || tela.query1->field(QStringLiteral("DESCRICAO")).isNull())
            return;
        const QString atual = tela.query1->field(QStringLiteral("DESCRICAO")).asString();
        const QString limpa = RemoverQuebrasLinha(atual).trimmed();
        if (limpa != atual) {
            if (!tela.query1->isEditing())
                tela.query1->edit();
            tela.query1->field(QStringLiteral("DESCRICAO")).setValue(limpa);
        }
    });
}

void HistoricoRegistroItem(TfrmCadastroBase& tela, QWidget* focoFora)
{
    // The code field is left first, so what was typed there is taken.
    if (tela.focusWidget() == tela.edtCadastro)
        focoFora->setFocus(Qt::OtherFocusReason);
    if (!tela.query1->isActive() || !AbrirHistoricoRegistro)
        return;
    RestaurarTelaAtiva restaurar{tela.windowTitle()};
    AbrirHistoricoRegistro(tela.formName(), tela.query1->field(QStringLiteral("DESCRICAO")).asString().trimmed(),
                           tela.query1->field(QStringLiteral("CADASTRO")).asString());
}

bool ItemPodeSerExcluido(TfrmCadastroBase& tela)
{
    tela.trquery1->ensureActive();
    const auto marcado = [&tela](const char* coluna) {
        return tela.query1->field(QString::fromLatin1(coluna)).asString().trimmed() == QLatin1String("2");
    };
    const bool usado = ItemReferenciado(*tela.trquery1, tela.query1->field(QStringLiteral("CADASTRO")).asInt(),
                                        marcado("TIPO_PRODUTO"), marcado("TIPO_MATERIA_PRIMA"));
    if (usado)
        MensagemAtencao(MensagemItemReferenciado());
    return !usado;
}

void AbrirEmbalagemItem(TfrmCadastroBase& tela, int codigo)
{
    NumeroDocumento = codigo;
    RestaurarTelaAtiva restaurar{tela.windowTitle()};
    AbrirFormulario(QStringLiteral("Tfrmcad_produto_embalagem"), nullptr, true);
}
