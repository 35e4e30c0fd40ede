/*
 * Drives the settings screen through its controls and checks what reaches the company's PARSIS
 * row. A test prepares that row, opens the screen, changes fields as a user would, saves, and
 * reads the columns back over a second connection, so unsaved edits do not pass for stored ones.
 * The list of fields in CamposConfiguracao feeds the general tests, which cover a new field once
 * it is listed; the rules between options and the save checks have case tables of their own. The
 * row must be prepared before the screen opens, because the screen loads it then.
 */
#include "admin/config_comercio_campos.h"
#include "services/globais.h"
#include "services/parsis.h"
#include "services/rtf.h"
#include "services/senhas.h"
#include "tests/support/modulo_teste.h"
#include "admin/uconfig_comercio.h"
#include "services/segredos.h"
#include "platform/os/secret_box.h"
#include "platform/os/numbers.h"
#include "platform/ui/window_fit.h"
#include "tests/support/scripted_dialogs.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QMap>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

using testsupport::ScriptedDialogs;

// Holds one screen at a time, together with the scripted answers to its messages, and offers
// helpers that do to each kind of control what a user would.
class ConfigComercio : public TesteComModulo {
protected:

    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        // The access check looks the screen up by form name, so the row has to exist before the
        // right to it is granted below.
        executar(QStringLiteral("UPDATE OR INSERT INTO TELA_SISTEMA (CADASTRO, DESCRICAO, NAME_FORM, MODULO) "
                                "VALUES (61999, 'CONFIGURACOES DO SISTEMA', 'frmconfig_comercio', 1) MATCHING (CADASTRO)"));
        // The screen checks the user's right as it shows.
        concederAcesso({QStringLiteral("frmconfig_comercio")});
        // A row that passes the save checks: the commission day is within 1 to 28 and the bar code
        // option is off, so its prefix is not asked for. Tests add to it only what they need.
        executar(QStringLiteral("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, INATIVO, GERA_CODIGO_BARRA, "
                                "DIA_VENCIMENTO_REPRESENTANTE) VALUES (:E, 'Empresa Configuração', '1', '1', 10)"),
                 {{QStringLiteral("E"), EmpresaAtual}});
        // Answers the supervisor question with yes, so the screen loads without a prompt. The
        // refusal has its own test, which replaces this answer.
        SenhaSupervisorConfiguracao = [] { return true; };
    }
    void TearDown() override
    {
        // The screen goes first, while the hooks it may call and the database under it still
        // exist; the base fixture is taken down last.
        tela.reset();
        SenhaSupervisorConfiguracao = nullptr;
        EscolherArquivoConfiguracao = nullptr;
        TesteComModulo::TearDown();
    }

    // Writes one column per statement. The column name becomes part of the SQL text, as names
    // cannot be parameters, while the value is bound. Call it before abrir: a screen already open
    // keeps the row it loaded.
    void definirLinha(const QVariantMap& valores)
    {
        for (auto it = valores.begin(); it != valores.end(); ++it)
            executar(QStringLiteral("UPDATE PARSIS SET %1 = :V WHERE EMPRESA = :E").arg(it.key()),
                     {{QStringLiteral("V"), it.value()}, {QStringLiteral("E"), EmpresaAtual}});
    }

    // Replaces the screen held by the fixture, so a reference returned by an earlier call is dead
    // after the next one. The events are processed so that work queued while showing is done
    // before the test looks.
    Tfrmconfig_comercio& abrir()
    {
        tela = std::make_unique<Tfrmconfig_comercio>();
        tela->show();
        QCoreApplication::processEvents();
        return *tela;
    }

    // The stored row, read as another station reads it (one connection,
    // kept for the test: attaching for each column cost most of the test).
    QVariant armazenado(const QString& coluna)
    {
        // Each read starts its own transaction on the shared connection, so it sees the saves
        // committed since the previous read.
        db::Transaction tr(outraEstacao());
        db::Query q(tr, QStringLiteral("SELECT %1 FROM PARSIS WHERE EMPRESA = :E").arg(coluna));
        q.setInt("E", EmpresaAtual);
        q.open();
        return q.field(0).value();
    }

    // What the user does with each kind of control.
    static void marcar(QWidget* w, bool on)
    {
        auto* c = qobject_cast<ui::DataCheckBox*>(w);
        ASSERT_NE(c, nullptr);
        // setChecked does not send clicked, the signal that stands for the user's action, so it is
        // emitted by hand; otherwise the rules that answer a click would not run.
        c->setChecked(on);
        emit c->clicked(on);
    }
    // Picks an item of a list or clicks an option of a radio group.
    static void escolher(QWidget* w, int indice)
    {
        // A radio option is a real button and can be clicked. A list only gets its index set,
        // which does not send activated, so that signal follows by hand.
        if (auto* g = qobject_cast<ui::DataRadioGroup*>(w)) {
            ASSERT_NE(g->button(indice), nullptr);
            g->button(indice)->click();
            return;
        }
        auto* c = qobject_cast<ui::DataComboBox*>(w);
        ASSERT_NE(c, nullptr);
        c->setCurrentIndex(indice);
        emit c->activated(indice);
    }
    // Gives -1 when no option has this caption, in both kinds of control. Passed on to escolher,
    // that fails the test for a radio group and leaves a list without a choice.
    static int indiceDoTexto(QWidget* w, const QString& texto)
    {
        if (auto* g = qobject_cast<ui::DataRadioGroup*>(w)) {
            for (int i = 0; i < g->count(); ++i)
                if (g->button(i)->text() == texto)
                    return i;
            return -1;
        }
        return qobject_cast<QComboBox*>(w)->findText(texto);
    }
    static QString escolhido(QWidget* w)
    {
        if (auto* g = qobject_cast<ui::DataRadioGroup*>(w))
            return g->currentText();
        return qobject_cast<QComboBox*>(w)->currentText();
    }
    // Writes into the line edit, or into the code part of a code field. setText does not send
    // textEdited, so the signal is emitted and store() called, as no focus change happens here.
    // The check made on leaving a code field is not run; tests that want it call SairCodigo.
    static void digitar(QWidget* w, const QString& texto)
    {
        ui::DataLineEdit* e = qobject_cast<ui::DataLineEdit*>(w);
        if (auto* codigo = qobject_cast<ui::DataCodeEdit*>(w))
            e = codigo->codeEdit();
        ASSERT_NE(e, nullptr);
        e->setText(texto);
        emit e->textEdited(texto);
        e->store();
    }

    // Declared before the screen, so it is destroyed after it and a message shown while the screen
    // goes down still finds its script.
    ScriptedDialogs dialogos;
    std::unique_ptr<Tfrmconfig_comercio> tela;
};

// Finds the column's definition through its name. The optional is read without a test, so the name
// must be a real column; the table test below checks that for each field.
parsis::DefinicaoColuna def(const CampoConfig& c)
{
    return parsis::Colunas[static_cast<size_t>(*parsis::colunaPorNome(c.coluna))];
}

} // namespace

// An instantiation covers the TEST_P bodies of the fixture wherever they stand, so the tests
// further down run on both engines too.
KELMARIS_ON_BOTH_ENGINES(ConfigComercio);

// ---- The declarative table itself -------------------------------------------------

TEST(ConfigComercioCampos, EveryLineEditsARealColumnOnceOnADeclaredTab)
{
    // Two fields on one column would overwrite each other on saving, each with its own idea of the
    // value, so a column seen twice is an error.
    QSet<QString> vistas;
    QSet<QString> abas;
    // Paths are joined into one text for the lookup, so {"SPED Fiscal", "Fiscal"} becomes "SPED
    // Fiscal|Fiscal". A field on a path that is not declared would have no page to stand on.
    for (const QStringList& a : AbasConfiguracao())
        abas.insert(a.join(QLatin1Char('|')));
    for (const CampoConfig& c : CamposConfiguracao()) {
        EXPECT_TRUE(parsis::colunaPorNome(c.coluna).has_value()) << c.coluna.toStdString();
        EXPECT_FALSE(vistas.contains(c.coluna)) << c.coluna.toStdString() << " has two controls";
        vistas.insert(c.coluna);
        EXPECT_TRUE(abas.contains(c.aba.join(QLatin1Char('|')))) << c.coluna.toStdString();
        // Stored values are optional. When given they pair with the captions by position, so the
        // lists must be equally long; without them the caption itself is stored.
        if (!c.valores.isEmpty())
            EXPECT_EQ(c.valores.size(), c.itens.size()) << c.coluna.toStdString();
        if (c.tipo == TipoCampoConfig::Escolha || c.tipo == TipoCampoConfig::GrupoRadio)
            EXPECT_FALSE(c.itens.isEmpty()) << c.coluna.toStdString();
        // The condition holds in both directions: a code field must name the register it looks in,
        // and any other field must name none. The register must also have a lookup screen.
        EXPECT_EQ(c.tipo == TipoCampoConfig::Codigo, c.cadastro != CadastroConfig::Nenhum) << c.coluna.toStdString();
        if (c.tipo == TipoCampoConfig::Codigo)
            EXPECT_FALSE(CadastroDoCampo(c.cadastro).classeConsulta.isEmpty()) << c.coluna.toStdString();
    }
}

// ---- Generated round trip ----------------------------------------------------------

namespace {

// What one field should give after a save, on both sides: the value in the column and the text on
// the reopened screen. They differ for lists with stored codes and for decimals.
struct ValorGerado {
    QVariant armazenado; // expected in the column (invalid: NULL)
    QString mostrado;    // what the control shows again
};

// Makes a small real PNG whose width identifies it. The round trip uses widths 2 and 3, so the
// reopened screen shows by the width alone which pass the image came from.
QByteArray png(int largura)
{
    QImage img(largura, 3, QImage::Format_RGB32);
    img.fill(QColor(10 * largura, 20, 30));
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

} // namespace

// Fills in each field of the table with a generated value, saves, compares the row column by
// column, then reopens the screen and compares the controls. A new field is covered as soon as it
// is listed in the table.
TEST_P(ConfigComercio, EveryControlStoresItsColumnAndShowsItAgain)
{
    // Rules that change other options when the test ticks everything in
    // screen order: the later option of each pair wins.
    const QHash<QString, QVariant> depoisDasRegras{
        {QStringLiteral("GERA_PARCELA_UNICA_IMPOSTOS_NF"), QStringLiteral("1")},
        {QStringLiteral("PRAZO_PARCELA_UNICA_IMPOSTOS_NF"), QVariant()},
        {QStringLiteral("NAO_GERAR_TITULO_QUEBRADO"), QStringLiteral("1")},
        {QStringLiteral("CALCULA_PC_PRODUTO_SUBCONJUNTO"), QStringLiteral("1")},
        {QStringLiteral("UTILIZA_EMPRESA_ESPELHO_DADOS"), QStringLiteral("1")},
    };
    // The second pass starts from the row the first one stored and gives the fields other values.
    // This shows that boxes can be cleared and values replaced, not just set on a fresh row.
    for (int passo = 0; passo < 2; ++passo) {
        SCOPED_TRACE(passo);
        Tfrmconfig_comercio& t = abrir();
        QHash<QString, ValorGerado> esperado;
        int i = 0;
        for (const CampoConfig& c : CamposConfiguracao()) {
            // The running number goes into the generated values, so two fields mixed up with each
            // other mostly show as a wrong value.
            ++i;
            QWidget* w = t.controle(c.coluna);
            ASSERT_NE(w, nullptr) << c.coluna.toStdString();
            const parsis::DefinicaoColuna coluna = def(c);
            ValorGerado v;
            switch (c.tipo) {
            case TipoCampoConfig::Marcador:
                marcar(w, passo == 0);
                // A ticked box is stored as "2" and a cleared one as "1"; the same convention is
                // used in the rows prepared by the other tests.
                v.armazenado = passo == 0 ? QStringLiteral("2") : QStringLiteral("1");
                break;
            case TipoCampoConfig::Escolha:
            case TipoCampoConfig::GrupoRadio: {
                // First pass: the last item. Second pass: the first item, or the one after it when
                // the first is blank, so that there is a text to store and to show.
                const int idx = passo == 0 ? int(c.itens.size()) - 1 : (c.itens.first().isEmpty() ? 1 : 0);
                escolher(w, idx);
                v.armazenado = c.valores.isEmpty() ? c.itens[idx] : c.valores[idx];
                v.mostrado = c.itens[idx];
                break;
            }
            case TipoCampoConfig::Imagem: {
                const QByteArray bytes = png(2 + passo);
                ASSERT_TRUE(qobject_cast<ui::DataImage*>(w)->setImageData(bytes));
                v.armazenado = bytes;
                break;
            }
            case TipoCampoConfig::TextoRico: {
                auto* e = qobject_cast<EditorTextoRico*>(w);
                e->setHtml(QStringLiteral("<b>Texto</b> do e-mail %1").arg(passo));
                // Only the plain text is predicted here. The column receives RTF, whose exact
                // wording is not compared; the bold type is checked on the reopened screen.
                v.mostrado = QStringLiteral("Texto do e-mail %1").arg(passo);
                break;
            }
            case TipoCampoConfig::SenhaSupervisor:
                // Typed in the first pass only. The second leaves the field empty and still
                // expects SUPERVISOR1 in the row, so an empty field must keep the stored password.
                if (passo == 0)
                    t.edtSenhaPrevencao()->setText(QStringLiteral("SUPERVISOR1"));
                break;
            default: {
                QString texto;
                if (coluna.tipo == parsis::TipoColuna::Inteiro) {
                    // Gives digits from 1 to 9: field 9 gets 1 in the first pass and 2 in the
                    // second. Small values stay within limits such as the commission day, which a
                    // free number could break and so stop the save.
                    texto = QString::number(1 + (i + passo) % 9);
                    v.armazenado = texto;
                } else if (coluna.tipo == parsis::TipoColuna::Duplo) {
                    // Typed with a decimal comma and expected with a point: field 4 types "4,25"
                    // in the first pass and must store 4.25.
                    texto = QStringLiteral("%1,25").arg(i + passo);
                    v.armazenado = QStringLiteral("%1.25").arg(i + passo);
                } else if (coluna.tipo == parsis::TipoColuna::Data) {
                    // Each field gets its own day: field 5 types 06/01/2020 in the first pass and
                    // 07/01/2020 in the second. The screen uses the day first, the expected value
                    // the ISO form.
                    const QDate d = QDate(2020, 1, 1).addDays(i + passo);
                    texto = d.toString(QStringLiteral("dd/MM/yyyy"));
                    v.armazenado = d.toString(Qt::ISODate);
                } else {
                    // Field 12 types "V12p0x" in the first pass. The text is cut to the column's
                    // size, because a longer one could not come back whole.
                    texto = QStringLiteral("V%1p%2x").arg(i).arg(passo).left(coluna.tamanho);
                    v.armazenado = texto;
                }
                digitar(w, texto);
                v.mostrado = texto;
                break;
            }
            }
            esperado.insert(c.coluna, v);
        }
        // The message, if one was shown, is added to the failure, since a false result alone does
        // not tell which save check stopped it.
        ASSERT_TRUE(t.Gravar()) << (dialogos.shown().empty() ? std::string() : dialogos.lastText().toStdString());
        EXPECT_FALSE(t.isVisible());

        // The stored row.
        for (const CampoConfig& c : CamposConfiguracao()) {
            const QVariant guardado = armazenado(c.coluna);
            QVariant previsto = esperado.value(c.coluna).armazenado;
            // Ticking everything sets off the rules between options, and for these columns the
            // rule's result replaces the generated value. The second pass ticks nothing, so there
            // the generated values stand.
            if (passo == 0 && depoisDasRegras.contains(c.coluna))
                previsto = depoisDasRegras.value(c.coluna);
            if (c.tipo == TipoCampoConfig::TextoRico) {
                EXPECT_TRUE(TextoEhRtf(guardado.toString())) << guardado.toString().toStdString();
                continue;
            }
            if (c.tipo == TipoCampoConfig::SenhaSupervisor) {
                // A hash differs from the typed text, so it is verified instead of compared. This
                // runs in both passes, though the password was typed only in the first.
                EXPECT_EQ(ConferirSenha(QStringLiteral("SUPERVISOR1"), guardado.toString()), ConferenciaSenha::Aceita);
                continue;
            }
            if (c.tipo == TipoCampoConfig::Imagem) {
                EXPECT_EQ(guardado.toByteArray(), previsto.toByteArray());
                continue;
            }
            if (def(c).tipo == parsis::TipoColuna::Data) {
                // The column may come back with a time of day, so only its date is compared.
                EXPECT_EQ(guardado.toDateTime().date().toString(Qt::ISODate), previsto.toString()) << c.coluna.toStdString();
                continue;
            }
            if (def(c).tipo == parsis::TipoColuna::Duplo) {
                EXPECT_DOUBLE_EQ(guardado.toDouble(), previsto.toDouble()) << c.coluna.toStdString();
                continue;
            }
            // An empty password has nothing to open and goes on to the general comparison below,
            // where it fails if a text had been typed.
            if (c.tipo == TipoCampoConfig::Senha && !guardado.isNull() && !guardado.toString().isEmpty()) {
                // Stored sealed, opened it is what was typed.
                EXPECT_TRUE(os::isSealedText(guardado.toString())) << c.coluna.toStdString();
                EXPECT_EQ(DecifrarSegredo(guardado.toString()), previsto.toString()) << c.coluna.toStdString();
                continue;
            }
            // NULL and an empty text count as the same here, since a cleared field may be stored
            // either way.
            EXPECT_EQ(guardado.isNull() ? QString() : guardado.toString(), previsto.isValid() ? previsto.toString() : QString())
                << c.coluna.toStdString();
        }

        // Reopened, every control shows it again.
        Tfrmconfig_comercio& r = abrir();
        for (const CampoConfig& c : CamposConfiguracao()) {
            QWidget* w = r.controle(c.coluna);
            const ValorGerado& v = esperado[c.coluna];
            // These fields were changed by a rule after they were filled in, so the generated text
            // no longer describes them; the rules test checks them.
            if (passo == 0 && depoisDasRegras.contains(c.coluna))
                continue;
            switch (c.tipo) {
            case TipoCampoConfig::Marcador:
                EXPECT_EQ(qobject_cast<QCheckBox*>(w)->isChecked(), passo == 0) << c.coluna.toStdString();
                break;
            case TipoCampoConfig::Escolha:
            case TipoCampoConfig::GrupoRadio:
                EXPECT_EQ(escolhido(w), v.mostrado) << c.coluna.toStdString();
                break;
            case TipoCampoConfig::Imagem:
                EXPECT_EQ(qobject_cast<ui::DataImage*>(w)->image().width(), 2 + passo);
                break;
            case TipoCampoConfig::TextoRico: {
                auto* e = qobject_cast<EditorTextoRico*>(w);
                EXPECT_EQ(e->toPlainText(), v.mostrado);
                // Looks at the first piece of text, which was typed in bold. The format must
                // survive the conversion to RTF and back, not just the words.
                EXPECT_EQ(e->document()->begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);
                break;
            }
            case TipoCampoConfig::SenhaSupervisor:
                // The supervisor password is not put back in its field, even though one is stored.
                EXPECT_TRUE(qobject_cast<QLineEdit*>(w)->text().isEmpty());
                break;
            default: {
                const QLineEdit* e = qobject_cast<ui::DataCodeEdit*>(w) ? qobject_cast<ui::DataCodeEdit*>(w)->codeEdit()
                                                                       : qobject_cast<QLineEdit*>(w);
                QString mostrado = e->text();
                // Brings the number shown to two decimals and a comma, so that 4,25 matches
                // however many decimals the field displays.
                if (def(c).tipo == parsis::TipoColuna::Duplo)
                    mostrado = QString::number(os::parseNumber(mostrado), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
                EXPECT_EQ(mostrado, v.mostrado) << c.coluna.toStdString();
            }
            }
        }
        tela.reset();
    }
}

// ---- Rules between options ---------------------------------------------------------

namespace {

// What a step can expect of its target: its row shown or hidden, its row enabled or not, the value
// in the loaded row, or a tab shown or hidden.
enum class Ver { Visivel, Oculto, Habilitado, Desabilitado, Valor, AbaVisivel, AbaOculta };
struct Esperado {
    Ver ver;
    const char* alvo; // column, tab path "A|B", or "lbComposicaoSobMedida"
    const char* valor = "";
};
// One action and the state it must lead to. The type of the value picks the action, so a box needs
// a real bool and a list item needs its caption as text.
struct Passo {
    const char* coluna = nullptr; // nullptr: the state on showing
    QVariant acao;                // bool ticks a box; a text chooses a list item
    std::vector<Esperado> esperado;
};
// A rule with the columns its row starts with and its steps. The steps run on the same open
// screen, so each one begins where the previous one ended.
struct CasoRegra {
    const char* nome;
    QVariantMap linha;
    std::vector<Passo> passos;
};

// Shortens the tables below. Texts given as plain literals become QString values, read as UTF-8,
// so accented words arrive whole.
QVariantMap m(std::initializer_list<std::pair<const char*, QVariant>> l)
{
    QVariantMap r;
    for (const auto& [k, v] : l)
        r.insert(QString::fromLatin1(k), v);
    return r;
}

// One entry for each rule, or for each direction of it. In "R6 ticking 10" the row starts with the
// single tax instalment on and a term of 30; ticking SOMAR_IMPOSTOS_PRIMEIRA_PARCELA must turn the
// first to "1", empty the term and disable both, and clearing it must enable them again. A step
// may tick a box that is disabled at that moment, since the helper does not depend on it.
const std::vector<CasoRegra>& casosRegras()
{
    static const std::vector<CasoRegra> casos{
        {"R1", {}, {{nullptr, {}, {{Ver::Oculto, "PREFIXO_CODIGO_BARRA_EAN_13"}}},
                    {"GERA_CODIGO_BARRA", true, {{Ver::Visivel, "PREFIXO_CODIGO_BARRA_EAN_13"}}},
                    {"GERA_CODIGO_BARRA", false, {{Ver::Oculto, "PREFIXO_CODIGO_BARRA_EAN_13"}}}}},
        {"R2", m({{"GERA_SPED_PIS_COFINS", "2"}}),
         {{nullptr, {}, {{Ver::AbaOculta, "SPED Fiscal|Fiscal"}, {Ver::AbaVisivel, "SPED Fiscal|PIS/COFINS"}}},
          {"GERA_SPED_FISCAL", true, {{Ver::AbaVisivel, "SPED Fiscal|Fiscal"}}},
          {"GERA_SPED_PIS_COFINS", false, {{Ver::AbaOculta, "SPED Fiscal|PIS/COFINS"}}}}},
        {"R3", {}, {{nullptr, {}, {{Ver::Oculto, "UTILIZA_NFE_VERSAO_2_0"}, {Ver::Desabilitado, "QTD_COPIAS_NFE"},
                                   {Ver::Desabilitado, "IMPRIMIR_FONE_NFE"}, {Ver::Desabilitado, "ENVIAR_EMAIL_NFE_REPRESENTANTE"},
                                   {Ver::Habilitado, "ENVIAR_COPIA_NFE_POR_EMAIL"}, {Ver::Habilitado, "LISTAR_FATURA_AVISTA_XML_NFE"}}},
                    {"UTILIZA_NFE", true, {{Ver::Visivel, "UTILIZA_NFE_VERSAO_2_0"}, {Ver::Habilitado, "QTD_COPIAS_NFE"},
                                           {Ver::Habilitado, "IMPRIMIR_FONE_NFE"}}},
                    {"UTILIZA_NFE", false, {{Ver::Oculto, "UTILIZA_NFE_VERSAO_2_0"}, {Ver::Desabilitado, "ENVIAR_COPIA_NFE_POR_EMAIL"},
                                            {Ver::Desabilitado, "ENDERECO_COPIA_NFE_POR_EMAIL"},
                                            {Ver::Desabilitado, "LISTAR_FATURA_AVISTA_XML_NFE"}}}}},
        {"R4", {}, {{"UTILIZA_VALOR_FRETE_UNITARIO", true, {{Ver::Visivel, "DESCONTA_VALOR_FRETE_PRODUTO"}}},
                    {"UTILIZA_VALOR_FRETE_UNITARIO", false, {{Ver::Oculto, "DESCONTA_VALOR_FRETE_PRODUTO"}}}}},
        {"R5", {}, {{nullptr, {}, {{Ver::Desabilitado, "USA_COR_PRODUTO_COMPOSICAO"}, {Ver::Oculto, "TIPO_BASE_COMPOSICAO_PRODUTO"}}},
                    {"USA_COMPOSICAO_TECNICA_PRODUTO", true, {{Ver::Habilitado, "USA_COR_PRODUTO_COMPOSICAO"},
                                                              {Ver::Visivel, "TIPO_BASE_COMPOSICAO_PRODUTO"},
                                                              {Ver::Oculto, "lbComposicaoSobMedida"}}},
                    {"TIPO_BASE_COMPOSICAO_PRODUTO", QStringLiteral("Base da Composição sob Medida"),
                     {{Ver::Visivel, "lbComposicaoSobMedida"}}},
                    {"USA_COMPOSICAO_TECNICA_PRODUTO", false, {{Ver::Oculto, "lbComposicaoSobMedida"},
                                                               {Ver::Desabilitado, "USA_COR_PRODUTO_COMPOSICAO"}}}}},
        {"R6 ticking 10", m({{"GERA_PARCELA_UNICA_IMPOSTOS_NF", "2"}, {"PRAZO_PARCELA_UNICA_IMPOSTOS_NF", 30}}),
         {{nullptr, {}, {{Ver::Desabilitado, "SOMAR_IMPOSTOS_PRIMEIRA_PARCELA"}}},
          {"SOMAR_IMPOSTOS_PRIMEIRA_PARCELA", true, {{Ver::Valor, "GERA_PARCELA_UNICA_IMPOSTOS_NF", "1"},
                                                     {Ver::Valor, "PRAZO_PARCELA_UNICA_IMPOSTOS_NF", ""},
                                                     {Ver::Desabilitado, "GERA_PARCELA_UNICA_IMPOSTOS_NF"},
                                                     {Ver::Desabilitado, "PRAZO_PARCELA_UNICA_IMPOSTOS_NF"}}},
          {"SOMAR_IMPOSTOS_PRIMEIRA_PARCELA", false, {{Ver::Habilitado, "GERA_PARCELA_UNICA_IMPOSTOS_NF"},
                                                      {Ver::Habilitado, "PRAZO_PARCELA_UNICA_IMPOSTOS_NF"}}}}},
        {"R6 ticking 11", m({{"SOMAR_IMPOSTOS_PRIMEIRA_PARCELA", "2"}}),
         {{nullptr, {}, {{Ver::Desabilitado, "GERA_PARCELA_UNICA_IMPOSTOS_NF"}, {Ver::Habilitado, "SOMAR_IMPOSTOS_PRIMEIRA_PARCELA"}}},
          {"GERA_PARCELA_UNICA_IMPOSTOS_NF", true, {{Ver::Valor, "SOMAR_IMPOSTOS_PRIMEIRA_PARCELA", "1"},
                                                    {Ver::Desabilitado, "SOMAR_IMPOSTOS_PRIMEIRA_PARCELA"}}},
          {"GERA_PARCELA_UNICA_IMPOSTOS_NF", false, {{Ver::Habilitado, "SOMAR_IMPOSTOS_PRIMEIRA_PARCELA"}}}}},
        {"R7", m({{"OPCAO_BOLETO_BANCARIO", "WINDOWS"}}),
         {{nullptr, {}, {{Ver::Oculto, "OPCAO_BOLETO_BANCARIO"}, {Ver::Oculto, "TIPO_IMPRESSAO_BOLETO_BANCARIO"}}},
          {"USA_BOLETO", true, {{Ver::Visivel, "OPCAO_BOLETO_BANCARIO"}, {Ver::Oculto, "TIPO_IMPRESSAO_BOLETO_BANCARIO"}}},
          {"OPCAO_BOLETO_BANCARIO", QStringLiteral("DOS"), {{Ver::Visivel, "TIPO_IMPRESSAO_BOLETO_BANCARIO"},
                                                            {Ver::Habilitado, "TIPO_IMPRESSAO_BOLETO_BANCARIO"}}},
          {"USA_BOLETO", false, {{Ver::Oculto, "OPCAO_BOLETO_BANCARIO"}, {Ver::Desabilitado, "TIPO_IMPRESSAO_BOLETO_BANCARIO"}}}}},
        {"R8", {}, {{nullptr, {}, {{Ver::Oculto, "FORMA_PAGTO_DEVOLUCAO_COMPRA"}}},
                    {"BAIXAR_PAGAR_DEVOLUCAO_COMPRA", true, {{Ver::Visivel, "FORMA_PAGTO_DEVOLUCAO_COMPRA"}}}}},
        {"R9", m({{"UTILIZA_IMPRESSORA_CHEQUE", "1"}}),
         {{nullptr, {}, {{Ver::Visivel, "IMPRIME_CHEQUE_NO_LANCAMENTO"}, {Ver::Habilitado, "PORTA_COMUNICACAO_CHEQUE"}}},
          {"UTILIZA_IMPRESSORA_CHEQUE", false, {{Ver::Oculto, "IMPRIME_CHEQUE_NO_LANCAMENTO"},
                                                {Ver::Desabilitado, "PORTA_COMUNICACAO_CHEQUE"},
                                                {Ver::Desabilitado, "MODELO_IMPRESSORA_CHEQUE"}}}}},
        {"R10", m({{"NAO_GERAR_TITULO_QUEBRADO", "2"}}),
         {{"NAO_GERAR_TITULO_QUEBRADO_FIM", true, {{Ver::Valor, "NAO_GERAR_TITULO_QUEBRADO", "1"}}},
          {"NAO_GERAR_TITULO_QUEBRADO", true, {{Ver::Valor, "NAO_GERAR_TITULO_QUEBRADO_FIM", "1"}}}}},
        {"R11", m({{"CALCULA_PC_PRODUTO_SUBCONJUNTO", "2"}}),
         {{"UTILIZA_PC_PRODUTO_SUBCONJUNTO", true, {{Ver::Valor, "CALCULA_PC_PRODUTO_SUBCONJUNTO", "1"}}}}},
        {"R12", m({{"UTILIZA_EMPRESA_ESPELHO_DADOS", "2"}}),
         {{nullptr, {}, {{Ver::Oculto, "DIRETORIO_ESPELHO_BANCO_DADOS"}, {Ver::Visivel, "EMPRESA_ESPELHO_BANCO_DADOS"}}},
          {"EXECUTA_ESPELHO_BANCO_DADOS", true, {{Ver::Visivel, "DIRETORIO_ESPELHO_BANCO_DADOS"}}},
          {"SEPARA_ESPELHAMENTO_EMPRESA", true, {{Ver::Valor, "UTILIZA_EMPRESA_ESPELHO_DADOS", "1"},
                                                 {Ver::Visivel, "EMPRESA_ESPELHO_BANCO_DADOS"}}},
          {"SEPARA_ESPELHAMENTO_EMPRESA", false, {{Ver::Oculto, "EMPRESA_ESPELHO_BANCO_DADOS"}}}}},
    };
    return casos;
}

} // namespace

TEST_P(ConfigComercio, RulesBetweenOptions)
{
    for (const CasoRegra& caso : casosRegras()) {
        SCOPED_TRACE(caso.nome);
        // The row is made anew for each case, so columns set for one rule do not decide the result
        // of the next.
        executar(QStringLiteral("DELETE FROM PARSIS WHERE EMPRESA = :E"), {{QStringLiteral("E"), EmpresaAtual}});
        executar(QStringLiteral("INSERT INTO PARSIS (EMPRESA, INATIVO, GERA_CODIGO_BARRA) VALUES (:E, '1', '1')"),
                 {{QStringLiteral("E"), EmpresaAtual}});
        definirLinha(caso.linha);
        Tfrmconfig_comercio& t = abrir();
        int n = 0;
        for (const Passo& p : caso.passos) {
            SCOPED_TRACE(n++);
            // A step without a column does nothing and checks the state right after opening, which
            // shows that the rules also run on loading and not only on a click.
            if (p.coluna) {
                QWidget* w = t.controle(QString::fromLatin1(p.coluna));
                if (p.acao.typeId() == QMetaType::Bool)
                    marcar(w, p.acao.toBool());
                else
                    escolher(w, indiceDoTexto(w, p.acao.toString()));
            }
            for (const Esperado& e : p.esperado) {
                const QString alvo = QString::fromUtf8(e.alvo);
                SCOPED_TRACE(e.alvo);
                // This label belongs to no column, so the field table cannot find it and it is
                // taken from the screen directly.
                QWidget* l = alvo == QLatin1String("lbComposicaoSobMedida") ? t.lbComposicaoSobMedida : t.linha(alvo);
                switch (e.ver) {
                // isHidden is asked, not isVisible: a row on a tab that is not in front is
                // invisible though no rule has hidden it.
                case Ver::Visivel: EXPECT_FALSE(l->isHidden()); break;
                case Ver::Oculto: EXPECT_TRUE(l->isHidden()); break;
                case Ver::Habilitado: EXPECT_TRUE(l->isEnabled()); break;
                case Ver::Desabilitado: EXPECT_FALSE(l->isEnabled()); break;
                case Ver::Valor: {
                    // Reads the row being edited, as nothing is saved in this test. A rule must
                    // change the value there and not just the look of the control, so a check box
                    // is compared as well.
                    const db::Field f = t.query1->field(alvo);
                    EXPECT_EQ(f.isNull() ? QString() : f.asString(), QString::fromUtf8(e.valor));
                    if (auto* c = qobject_cast<QCheckBox*>(t.controle(alvo)))
                        EXPECT_EQ(c->isChecked(), QString::fromUtf8(e.valor) == QLatin1String("2"));
                    break;
                }
                case Ver::AbaVisivel: EXPECT_TRUE(t.abaVisivel(alvo.split(QLatin1Char('|')))); break;
                case Ver::AbaOculta: EXPECT_FALSE(t.abaVisivel(alvo.split(QLatin1Char('|')))); break;
                }
            }
        }
        tela.reset();
    }
}

// An option shows or enables its dependent fields in the room kept for them:
// no other row of its tab moves when it is ticked or cleared.
TEST_P(ConfigComercio, OptionsShowTheirFieldsWithoutMovingTheOtherRows)
{
    // Each option with a field it shows. The positions are taken on the tab of the dependent
    // field, and the option is found by its column.
    const struct {
        const char* opcao;
        const char* dependente;
    } pares[] = {
        {"GERA_CODIGO_BARRA", "PREFIXO_CODIGO_BARRA_EAN_13"},
        {"UTILIZA_NFE", "UTILIZA_NFE_VERSAO_2_0"},
        {"UTILIZA_VALOR_FRETE_UNITARIO", "DESCONTA_VALOR_FRETE_PRODUTO"},
        {"USA_COMPOSICAO_TECNICA_PRODUTO", "TIPO_BASE_COMPOSICAO_PRODUTO"},
        {"USA_BOLETO", "OPCAO_BOLETO_BANCARIO"},
        {"BAIXAR_PAGAR_DEVOLUCAO_COMPRA", "FORMA_PAGTO_DEVOLUCAO_COMPRA"},
        {"UTILIZA_IMPRESSORA_CHEQUE", "IMPRIME_CHEQUE_NO_LANCAMENTO"},
        {"EXECUTA_ESPELHO_BANCO_DADOS", "DIRETORIO_ESPELHO_BANCO_DADOS"},
        {"UTILIZA_EMPRESA_ESPELHO_DADOS", "EMPRESA_ESPELHO_BANCO_DADOS"},
    };
    Tfrmconfig_comercio& t = abrir();
    for (const auto& par : pares) {
        SCOPED_TRACE(par.opcao);
        const QString opcao = QString::fromLatin1(par.opcao);
        const QString dependente = QString::fromLatin1(par.dependente);
        const QStringList aba = CampoConfiguracao(dependente)->aba;
        t.mostrarAba(aba);
        QCoreApplication::processEvents();
        // Heights are measured from the top of the form, so a whole group that slides is noticed
        // too. The dependent field is left out because it is the one that comes and goes.
        const auto posicoes = [&] {
            QMap<QString, int> y;
            for (const CampoConfig& c : CamposConfiguracao())
                if (c.aba == aba && c.coluna != dependente)
                    y.insert(c.coluna, t.linha(c.coluna)->mapTo(&t, QPoint()).y());
            return y;
        };
        const QMap<QString, int> antes = posicoes();
        // Ticked, cleared and ticked again: the second appearance must fit in the same room as the
        // first. The events are processed before measuring, so that the layout has taken the
        // change in.
        for (const bool marcado : {true, false, true}) {
            marcar(t.controle(opcao), marcado);
            QCoreApplication::processEvents();
            EXPECT_EQ(t.linha(dependente)->isHidden(), !marcado);
            EXPECT_EQ(posicoes(), antes) << marcado;
        }
    }
}

// The form fits the smallest display the program runs on, and every tab
// shows its rows whole: a long caption widens the form, never scrolls sideways.
TEST_P(ConfigComercio, EveryTabFitsTheSmallestDisplayWithoutScrollingSideways)
{
    {
        // The size the form opener keeps is the one the screen asks for.
        Tfrmconfig_comercio pedida;
        // Asked before the screen is shown, when its width is still the one it gave itself.
        EXPECT_GE(pedida.width(), pedida.minimumSizeHint().width());
    }
    Tfrmconfig_comercio& t = abrir();
    const QSize minimo = t.minimumSizeHint();
    // The target is a 1366 by 768 display. The window frame is taken off because these sizes
    // measure the inside of the form.
    EXPECT_LE(minimo.width(), 1366 - ui::kFrameWidth);
    EXPECT_LE(minimo.height(), 768 - ui::kFrameHeight);
    EXPECT_LE(t.height(), 768 - ui::kFrameHeight);
    for (const QStringList& aba : AbasConfiguracao()) {
        t.mostrarAba(aba);
        QCoreApplication::processEvents();
        // Pages that are not in front may not have been laid out yet, so only the visible areas
        // are asked. A maximum of 0 means there is nothing to scroll sideways.
        for (const QScrollArea* rolagem : t.findChildren<QScrollArea*>())
            if (rolagem->isVisible())
                EXPECT_EQ(rolagem->horizontalScrollBar()->maximum(), 0) << aba.join(QLatin1Char('/')).toStdString();
    }
}

// ---- Save checks -----------------------------------------------------------------

namespace {
struct CasoGravacao {
    const char* nome;
    QVariantMap linha;
    const char* mensagem; // part of the message shown
    const char* aba;      // tab path shown
    const char* foco;     // column whose field gets the focus
    const char* onde;     // how the message's last line names the field's place
};
} // namespace

// Makes the save fail at each check in turn and verifies the message, the tab brought to the
// front, the focus and that nothing was stored.
TEST_P(ConfigComercio, SaveChecksInOrderShowTheTabAndFocusTheField)
{
    // Rows often break several checks at once to prove their order: the first also has day 29, no
    // tax period and no mirror folder, and must still complain of the bar code prefix. Some tab
    // names carry spaces, as in " Geral ", and must be written so to match the path, while the
    // message names them without.
    const std::vector<CasoGravacao> casos{
        {"prefixo antes de tudo", m({{"GERA_CODIGO_BARRA", "2"}, {"DIA_VENCIMENTO_REPRESENTANTE", 29},
                                     {"GERA_SPED_FISCAL", "2"}, {"EXECUTA_ESPELHO_BANCO_DADOS", "2"}}),
         "Prefixo do Código de Barra EAN-13", "Geral", "PREFIXO_CODIGO_BARRA_EAN_13", "Campo \"Prefixo EAN13\" na aba \"Geral\" da tela \"Configurações do Sistema...\"."},
        {"período do IPI", m({{"GERA_SPED_FISCAL", "2"}, {"DIA_VENCIMENTO_REPRESENTANTE", 29}}),
         "Indicador do Período de Apuração do IPI", "SPED Fiscal|Fiscal", "INDICADOR_PERIODO_APURACAO_IPI",
         "Campo \"Ind. Período de Apuração IPI (SPED FISCAL)\" na aba \"Fiscal\" da aba \"SPED Fiscal\" da tela \"Configurações do Sistema...\"."},
        {"conta de estoque", m({{"GERA_SPED_FISCAL", "2"}, {"INDICADOR_PERIODO_APURACAO_IPI", "Mensal"}}),
         "Plano de Contas da Conta Estoque de Produtos", "SPED Fiscal|Fiscal", "PLANO_CONTAS_ESTOQUE_PRODUTO",
         "Campo \"Plano Contas\" na aba \"Fiscal\" da aba \"SPED Fiscal\" da tela \"Configurações do Sistema...\"."},
        {"prazo dos impostos", m({{"GERA_PARCELA_UNICA_IMPOSTOS_NF", "2"}, {"DIA_VENCIMENTO_REPRESENTANTE", 29}}),
         "Prazo Vencimento Impostos", "Vendas|Nota Fiscal| Geral ", "PRAZO_PARCELA_UNICA_IMPOSTOS_NF",
         "Campo \"Prazo Vencimento Impostos\" na aba \"Geral\" da aba \"Nota Fiscal\" da aba \"Vendas\" da tela \"Configurações do Sistema...\"."},
        {"dia da comissão", m({{"DIA_VENCIMENTO_REPRESENTANTE", 29}, {"CERTIFICADO_NOME_ARQUIVO", "a.pfx"}}),
         "não pode ser maior que 28", "Vendas|Geral", "DIA_VENCIMENTO_REPRESENTANTE",
         "Campo \"Gera no Dia\" na aba \"Geral\" da aba \"Vendas\" da tela \"Configurações do Sistema...\"."},
        {"senha do certificado", m({{"CERTIFICADO_NOME_ARQUIVO", "a.pfx"}, {"UTILIZA_NFE", "2"},
                                    {"UTILIZA_NFE_VERSAO_2_0", "2"}}),
         "Informe a senha do certificado digital.", "Certificado Digital", "CERTIFICADO_SENHA",
         "Campo \"Senha do Certificado Digital (A1)\" na aba \"Certificado Digital\" da tela \"Configurações do Sistema...\"."},
        {"regime tributário", m({{"UTILIZA_NFE", "2"}, {"UTILIZA_NFE_VERSAO_2_0", "2"}, {"ENVIAR_COPIA_NFE_POR_EMAIL", "2"}}),
         "Regime Tributário", "Geral", "REGIME_TRIBUTARIO", "Campo \"Regime Tributário\" na aba \"Geral\" da tela \"Configurações do Sistema...\"."},
        {"cópia por e-mail", m({{"UTILIZA_NFE", "2"}, {"ENVIAR_COPIA_NFE_POR_EMAIL", "2"}, {"EXECUTA_ESPELHO_BANCO_DADOS", "2"}}),
         "Endereço da Cópia da NFe por E-mail", "Vendas|Nota Fiscal| NF-e 1 ", "ENDERECO_COPIA_NFE_POR_EMAIL",
         "Campo na aba \"NF-e 1\" da aba \"Nota Fiscal\" da aba \"Vendas\" da tela \"Configurações do Sistema...\"."},
        {"pasta do espelho", m({{"EXECUTA_ESPELHO_BANCO_DADOS", "2"}, {"SEPARA_ESPELHAMENTO_EMPRESA", "2"}}),
         "Favor informar o endereço para salvar a Base de Dados do Espelhamento.", "Espelho", "DIRETORIO_ESPELHO_BANCO_DADOS",
         "Campo \"Diretório da Base de Dados do Espelhamento\" na aba \"Espelho\" da tela \"Configurações do Sistema...\"."},
        {"empresa do espelho", m({{"SEPARA_ESPELHAMENTO_EMPRESA", "2"}}), "Empresa do Espelho dos Dados", "Espelho",
         "EMPRESA_ESPELHO_BANCO_DADOS", "Campo \"Empresa\" na aba \"Espelho\" da tela \"Configurações do Sistema...\"."},
    };
    for (const CasoGravacao& caso : casos) {
        SCOPED_TRACE(caso.nome);
        executar(QStringLiteral("DELETE FROM PARSIS WHERE EMPRESA = :E"), {{QStringLiteral("E"), EmpresaAtual}});
        executar(QStringLiteral("INSERT INTO PARSIS (EMPRESA, INATIVO, GERA_CODIGO_BARRA, DIA_VENCIMENTO_REPRESENTANTE, "
                                "VERSAO) VALUES (:E, '1', '1', 10, 'antes')"),
                 {{QStringLiteral("E"), EmpresaAtual}});
        definirLinha(caso.linha);
        Tfrmconfig_comercio& t = abrir();
        // A change waiting to be saved. If a refused save wrote anything, this column would read
        // "depois" when checked below.
        digitar(t.controle(QStringLiteral("VERSAO")), QStringLiteral("depois"));
        dialogos.clear();
        dialogos.answerOk();
        EXPECT_FALSE(t.Gravar());
        // Exactly one message: the first check that fails ends the save, so the user is not led
        // through all the errors at once.
        ASSERT_EQ(dialogos.shown().size(), 1u);
        EXPECT_TRUE(dialogos.lastText().contains(QString::fromUtf8(caso.mensagem))) << dialogos.lastText().toStdString();
        // Whatever tab is in view, the message says where the field is.
        EXPECT_TRUE(dialogos.lastText().endsWith(QStringLiteral("\r\r") + QString::fromUtf8(caso.onde)))
            << dialogos.lastText().toStdString();
        EXPECT_EQ(t.abaAtual(), QString::fromUtf8(caso.aba).split(QLatin1Char('|')));
        // campoFoco gives the widget that takes the typing, which for a compound field need not be
        // the control that stands for the column.
        EXPECT_EQ(t.focusWidget(), t.campoFoco(QString::fromUtf8(caso.foco)));
        EXPECT_TRUE(t.isVisible());
        EXPECT_EQ(armazenado(QStringLiteral("VERSAO")).toString(), QStringLiteral("antes")) << "nothing written";
        tela.reset();
    }
}

TEST_P(ConfigComercio, CommissionDayAcceptsOneToTwentyEight)
{
    const struct {
        const char* digitado;
        const char* mensagem; // nullptr: saved
    } casos[] = {
        {"28", nullptr},
        {"1", nullptr},
        {"29", "O Dia do Vencimento da Comissão do Representante não pode ser maior que 28. Verifique...\r\r"
               "Campo \"Gera no Dia\" na aba \"Geral\" da aba \"Vendas\" da tela \"Configurações do Sistema...\"."},
        {"", "Dia do Vencimento da Comissão do Representante não Informado ou Inválido. Verifique...\r\r"
             "Campo \"Gera no Dia\" na aba \"Geral\" da aba \"Vendas\" da tela \"Configurações do Sistema...\"."},
        {"0", "Dia do Vencimento da Comissão do Representante não Informado ou Inválido. Verifique...\r\r"
              "Campo \"Gera no Dia\" na aba \"Geral\" da aba \"Vendas\" da tela \"Configurações do Sistema...\"."},
    };
    // The screen is opened anew for each value, as an accepted save closes it. The limits 1 and 28
    // are saved, 29 has its own message, and empty and 0 share the one for a missing day.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.digitado);
        Tfrmconfig_comercio& t = abrir();
        digitar(t.controle(QStringLiteral("DIA_VENCIMENTO_REPRESENTANTE")), QString::fromLatin1(caso.digitado));
        dialogos.clear();
        if (caso.mensagem)
            dialogos.answerOk();
        EXPECT_EQ(t.Gravar(), caso.mensagem == nullptr);
        if (caso.mensagem) {
            EXPECT_EQ(dialogos.lastText(), QString::fromUtf8(caso.mensagem));
            EXPECT_EQ(t.abaAtual(), (QStringList{QStringLiteral("Vendas"), QStringLiteral("Geral")}));
        } else {
            EXPECT_EQ(armazenado(QStringLiteral("DIA_VENCIMENTO_REPRESENTANTE")).toInt(), QString::fromLatin1(caso.digitado).toInt());
        }
        tela.reset();
    }
}

// Tries the field that limits the decimals of the cubage: 12 falls to 10 with a message, -3 rises
// to 0 without one, and a text that is no number becomes 5.
TEST_P(ConfigComercio, CubageDecimalsAreKeptBetweenZeroAndTen)
{
    const struct {
        const char* digitado;
        int fica;
        bool mensagem;
    } casos[] = {{"7", 7, false}, {"10", 10, false}, {"12", 10, true}, {"-3", 0, false}, {"x", 5, false}};
    // One screen serves all the cases, so each begins with the previous result. The 5 expected for
    // "x" therefore cannot be a leftover, as the case before it ends in 0.
    Tfrmconfig_comercio& t = abrir();
    auto* campo = qobject_cast<ui::DataLineEdit*>(t.controle(QStringLiteral("CASAS_DECIMAIS_CUBAGEM")));
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.digitado);
        dialogos.clear();
        if (caso.mensagem)
            dialogos.answerOk();
        campo->setText(QString::fromLatin1(caso.digitado));
        emit campo->textEdited(campo->text());
        // "x" is no number and is not stored in the row; the handler for leaving the field then
        // meets it as plain text.
        if (QString::fromLatin1(caso.digitado) != QLatin1String("x"))
            campo->store();
        t.SairCasasDecimaisCubagem();
        // The corrected value must be in both places, the row and the field, or the save would
        // store something other than what is shown.
        EXPECT_EQ(t.query1->field("CASAS_DECIMAIS_CUBAGEM").asInt(), caso.fica);
        EXPECT_EQ(campo->text(), QString::number(caso.fica));
        if (caso.mensagem)
            EXPECT_EQ(dialogos.lastText(), QStringLiteral("A Cubagem deve ter no máximo 10 casas decimais."));
        else
            EXPECT_TRUE(dialogos.shown().empty());
    }
}

// ---- Certificate, secrets, XML folder, export right ----------------------------------

TEST_P(ConfigComercio, CertificateLoadedIntoTheRowAndRemovedWithItsPassword)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("empresa.pfx"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The length counts 8 bytes: the seven written plus the zero that ends the literal. A
        // certificate is binary, and a copy cut at a zero byte would come back with 7 and fail the
        // comparison. The block closes the file, so its contents are on disk before the screen
        // reads it.
        f.write(QByteArray("\x30\x82\x01\x02pfx", 8));
    }
    Tfrmconfig_comercio& t = abrir();
    // Called with a path, so no file dialog opens. It puts the contents in the row and brings up
    // the certificate tab, ready for the password.
    t.CarregarCertificado(arquivo);
    EXPECT_EQ(t.abaAtual(), QStringList{QStringLiteral("Certificado Digital")});
    digitar(t.controle(QStringLiteral("CERTIFICADO_SENHA")), QStringLiteral("s3nh@"));
    ASSERT_TRUE(t.Gravar());
    // Only the file's name is kept, without its folder, as the contents travel in the row itself.
    EXPECT_EQ(armazenado(QStringLiteral("CERTIFICADO_NOME_ARQUIVO")).toString(), QStringLiteral("empresa.pfx"));
    EXPECT_EQ(armazenado(QStringLiteral("CERTIFICADO_DIGITAL")).toByteArray(), QByteArray("\x30\x82\x01\x02pfx", 8));
    // The password is stored sealed, never as typed.
    EXPECT_TRUE(os::isSealedText(armazenado(QStringLiteral("CERTIFICADO_SENHA")).toString()));
    EXPECT_EQ(DecifrarSegredo(armazenado(QStringLiteral("CERTIFICADO_SENHA")).toString()), QStringLiteral("s3nh@"));

    // Removing the file name removes the certificate and its password.
    definirLinha(m({{"CERTIFICADO_TIPO_LIB", "OpenSSL"}}));
    // Opening again destroys the previous screen, so t must not be used from here on; the library
    // set above is loaded with the row.
    Tfrmconfig_comercio& r = abrir();
    // Emptying the name is how a user removes the certificate. The save must then drop the
    // contents and the password and put the library back from OpenSSL to WinCrypt.
    digitar(r.controle(QStringLiteral("CERTIFICADO_NOME_ARQUIVO")), QString());
    ASSERT_TRUE(r.Gravar());
    EXPECT_TRUE(armazenado(QStringLiteral("CERTIFICADO_DIGITAL")).isNull());
    EXPECT_TRUE(armazenado(QStringLiteral("CERTIFICADO_SENHA")).isNull());
    EXPECT_EQ(armazenado(QStringLiteral("CERTIFICADO_TIPO_LIB")).toString(), QStringLiteral("WinCrypt"));

    // A missing file is reported and changes nothing.
    Tfrmconfig_comercio& s = abrir();
    // The answer is scripted before the call, because the message is shown while the call is
    // running.
    dialogos.answerOk();
    s.CarregarCertificado(pasta.filePath(QStringLiteral("nao_existe.pfx")));
    EXPECT_TRUE(dialogos.lastText().startsWith(QStringLiteral("Arquivo não encontrado: ")));
    EXPECT_TRUE(s.query1->field("CERTIFICADO_DIGITAL").isNull());
}

TEST_P(ConfigComercio, CertificateSaveIsReportedOnlyWhenTheFileWasWrittenWhole)
{
    QTemporaryDir pasta;
    const QByteArray certificado("\x30\x82\x01\x02pfx", 8);
    const QString origem = pasta.filePath(QStringLiteral("origem.pfx"));
    {
        QFile f(origem);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(certificado);
    }
    Tfrmconfig_comercio& t = abrir();
    t.CarregarCertificado(origem);

    // Saved: told so, the file whole and for its owner only.
    const QString copia = pasta.filePath(QStringLiteral("copia.pfx"));
    // The success message also asks something, and No declines it; the text checked next is the
    // start of that same message.
    dialogos.answer(ui::Button::No);
    t.SalvarCertificado(copia);
    EXPECT_TRUE(dialogos.lastText().startsWith(QStringLiteral("Arquivo salvo com sucesso.")));
    QFile salvo(copia);
    ASSERT_TRUE(salvo.open(QIODevice::ReadOnly));
    EXPECT_EQ(salvo.readAll(), certificado);
    // The file holds the company's certificate, so on disk it must be readable and writable by its
    // owner and closed to the group and to others.
    const QFileDevice::Permissions modo = QFile::permissions(copia);
    EXPECT_TRUE(modo.testFlag(QFileDevice::ReadOwner) && modo.testFlag(QFileDevice::WriteOwner));
    EXPECT_FALSE(modo & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                         | QFileDevice::WriteOther));

    // A path that exists but cannot take the file (a folder) is a failure.
    const QString ocupado = pasta.filePath(QStringLiteral("ocupado.pfx"));
    // A folder with the file's name makes the path exist while writing to it fails. Checking only
    // that the path exists after saving would take this for a success.
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("ocupado.pfx")));
    dialogos.answerOk();
    t.SalvarCertificado(ocupado);
    EXPECT_TRUE(dialogos.lastText().startsWith(QStringLiteral("Não foi possível salvar o arquivo em: ")))
        << dialogos.lastText().toStdString();
}

TEST_P(ConfigComercio, SearchingTheCertificateAsksBeforeDroppingChanges)
{
    Tfrmconfig_comercio& t = abrir();
    // An unsaved change is needed for the question to appear. Answering No must keep the screen
    // open with the change still in the row.
    marcar(t.controle(QStringLiteral("GERA_SINTEGRA")), true);
    dialogos.answer(ui::Button::No);
    t.ProcurarCertificado();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("As alterações não gravadas serão perdidas. Deseja continuar?"));
    EXPECT_TRUE(t.isVisible());
    EXPECT_EQ(t.query1->field("GERA_SINTEGRA").asString(), QStringLiteral("2"));
}

TEST_P(ConfigComercio, SecretsAreNeverShown)
{
    // The service passwords are written straight to the row in clear text, as an older row may
    // hold them; only the supervisor's is a hash.
    definirLinha(m({{"CERTIFICADO_SENHA", "cert"}, {"EMAIL_SENHA", "mail"}, {"NFE_FTP_SENHA", "ftp"},
                    {"SENHA_PREVENCAO", GerarHashSenha(QStringLiteral("SUP"))}}));
    Tfrmconfig_comercio& t = abrir();
    for (const char* c : {"CERTIFICADO_SENHA", "EMAIL_SENHA", "NFE_FTP_SENHA"}) {
        auto* e = qobject_cast<QLineEdit*>(t.controle(QString::fromLatin1(c)));
        ASSERT_NE(e, nullptr) << c;
        EXPECT_EQ(e->echoMode(), QLineEdit::Password) << c;
    }
    // A sealed password is opened for its field only.
    digitar(t.controle(QStringLiteral("EMAIL_SENHA")), QStringLiteral("mail#2"));
    // Both rows stay hidden until MostrarCamposOcultos is called. Even then the supervisor's field
    // comes up empty, so showing it gives nothing away.
    EXPECT_TRUE(t.linha(QStringLiteral("SENHA_PREVENCAO"))->isHidden());
    EXPECT_TRUE(t.linha(QStringLiteral("VERSAO"))->isHidden());
    t.MostrarCamposOcultos();
    EXPECT_FALSE(t.linha(QStringLiteral("SENHA_PREVENCAO"))->isHidden());
    EXPECT_FALSE(t.linha(QStringLiteral("VERSAO"))->isHidden());
    EXPECT_TRUE(t.edtSenhaPrevencao()->text().isEmpty());
    EXPECT_EQ(t.edtSenhaPrevencao()->echoMode(), QLineEdit::Password);
    // Saved untouched, the supervisor password stays as it was.
    const QString antes = armazenado(QStringLiteral("SENHA_PREVENCAO")).toString();
    ASSERT_TRUE(t.Gravar());
    EXPECT_EQ(armazenado(QStringLiteral("SENHA_PREVENCAO")).toString(), antes);
    // After the save no service password is stored clear, old ones included.
    // (Without a certificate file the certificate's password is dropped.)
    EXPECT_TRUE(armazenado(QStringLiteral("CERTIFICADO_SENHA")).isNull());
    // One password was retyped and the other left alone. After the save both must be sealed, so
    // the save also converts a clear text that the user did not touch.
    const std::pair<const char*, const char*> senhas[] = {{"EMAIL_SENHA", "mail#2"}, {"NFE_FTP_SENHA", "ftp"}};
    for (const auto& [coluna, claro] : senhas) {
        const QString guardada = armazenado(QString::fromLatin1(coluna)).toString();
        EXPECT_TRUE(os::isSealedText(guardada)) << coluna;
        EXPECT_EQ(DecifrarSegredo(guardada), QString::fromLatin1(claro)) << coluna;
    }
    // Shown again opened, as the user typed it.
    Tfrmconfig_comercio& r = abrir();
    EXPECT_EQ(qobject_cast<QLineEdit*>(r.controle(QStringLiteral("EMAIL_SENHA")))->text(), QStringLiteral("mail#2"));
}

TEST_P(ConfigComercio, RefusedSupervisorPasswordClosesWithoutLoading)
{
    // Replaced before the screen is opened, since it is on opening that the screen asks.
    SenhaSupervisorConfiguracao = [] { return false; };
    Tfrmconfig_comercio& t = abrir();
    QCoreApplication::processEvents();
    EXPECT_FALSE(t.isVisible());
    // The query was never opened, so no setting had been loaded by the time the screen closed.
    EXPECT_FALSE(t.query1->isActive());
}

TEST_P(ConfigComercio, SavingWithNfeOffKeepsTheXmlFolder)
{
    // The invoice option is off and a folder is stored. Turning the option off must not count as
    // emptying the folder, so the save has to write the same path back.
    definirLinha(m({{"UTILIZA_NFE", "1"}, {"ENDERECO_SALVAR_XML_NFE", "/srv/nfe/xml"}}));
    Tfrmconfig_comercio& t = abrir();
    ASSERT_TRUE(t.Gravar());
    EXPECT_EQ(armazenado(QStringLiteral("ENDERECO_SALVAR_XML_NFE")).toString(), QStringLiteral("/srv/nfe/xml"));
}

TEST_P(ConfigComercio, ExportDestinationNeedsTheRightToTheExportScreenByItsFormName)
{
    executar(QStringLiteral("UPDATE OR INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN) VALUES (:E, 1, 'CONFIG') "
                            "MATCHING (EMPRESA, CADASTRO)"),
             {{QStringLiteral("E"), EmpresaAtual}});
    // The description differs from any fixed text: the form name finds the screen.
    executar(QStringLiteral("UPDATE OR INSERT INTO TELA_SISTEMA (CADASTRO, DESCRICAO, NAME_FORM, MODULO) "
                            "VALUES (61998, 'Exportação dos Dados', 'frmmov_exportacao_dados_entre_empresas', 1) "
                            "MATCHING (CADASTRO)"));
    definirLinha(m({{"EMPRESA_DESTINO_EXPORTACAO", 7}}));
    // Without the right the field is hidden, but its value is still in the row. The save that
    // follows must keep the 7 and not take the hidden field for an empty one.
    EXPECT_TRUE(abrir().linha(QStringLiteral("EMPRESA_DESTINO_EXPORTACAO"))->isHidden());
    ASSERT_TRUE(tela->Gravar());
    EXPECT_EQ(armazenado(QStringLiteral("EMPRESA_DESTINO_EXPORTACAO")).toInt(), 7) << "written back unchanged";

    // The right is given after the first screen was shown, so a new one is opened to see it; the
    // right is checked as the screen loads.
    executar(QStringLiteral("UPDATE OR INSERT INTO PRIVILEGIO (EMPRESA, USUARIO, MODULO, TELA, CONSULTAR) "
                            "VALUES (:E, 1, 1, 61998, '2') MATCHING (EMPRESA, USUARIO, MODULO, TELA)"),
             {{QStringLiteral("E"), EmpresaAtual}});
    EXPECT_FALSE(abrir().linha(QStringLiteral("EMPRESA_DESTINO_EXPORTACAO"))->isHidden());
}

TEST_P(ConfigComercio, OnlyContabilPaymentFormsForDiscountedDuplicates)
{
    // Two payment forms that differ in the type that matters: code 1 is "Financeiro" and must be
    // refused, code 2 is "Contábil" and must be accepted.
    executar(QStringLiteral("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES "
                            "(:E, 1, 'DINHEIRO', 'Financeiro')"),
             {{QStringLiteral("E"), EmpresaAtual}});
    executar(QStringLiteral("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES "
                            "(:E, 2, 'DESCONTO', 'Contábil')"),
             {{QStringLiteral("E"), EmpresaAtual}});
    Tfrmconfig_comercio& t = abrir();
    const QString col = QStringLiteral("FORMA_PAGAMENTO_DESCONTO_TITULO");
    auto* campo = qobject_cast<ui::DataCodeEdit*>(t.controle(col));
    digitar(campo, QStringLiteral("1"));
    dialogos.answerOk();
    // Runs the check made on leaving the field. digitar does not move the focus, so the check has
    // to be called by its column.
    t.SairCodigo(col);
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("Somente é possível utilizar Formas de Pagamento do Tipo \"Contábil\". Verifique..."));
    // A form of the wrong type is taken out of the row, so a later save cannot store it. A code
    // that does not exist, tried further down, keeps its typing instead.
    EXPECT_TRUE(t.query1->field(col).isNull());
    EXPECT_TRUE(campo->descriptionText().isEmpty());

    digitar(campo, QStringLiteral("2"));
    t.SairCodigo(col);
    EXPECT_EQ(t.query1->field(col).asInt(), 2);
    EXPECT_EQ(campo->descriptionText(), QStringLiteral("DESCONTO"));

    // A code that does not exist is refused naming the field; the typing stays.
    digitar(campo, QStringLiteral("99"));
    // The messages so far are forgotten, so that the count of one below refers to this code alone.
    dialogos.clear();
    dialogos.answerOk();
    t.SairCodigo(col);
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_TRUE(dialogos.lastText().startsWith(QStringLiteral("O código 99 não está cadastrado em Forma Pagto. Verifique...")))
        << dialogos.lastText().toStdString();
    EXPECT_EQ(campo->codeEdit()->text(), QStringLiteral("99"));
    EXPECT_TRUE(campo->descriptionText().isEmpty());
}

// The document series are integer columns edited as text: a stored series
// shows and, left alone, is written back as it was.
TEST_P(ConfigComercio, StoredSeriesShowAndSaveBackUnchanged)
{
    const struct {
        const char* coluna;
        int serie;
    } series[] = {{"NOTA_SERIE", 1}, {"SERIE_CONHECIMENTO_TRANSPORTE", 2}, {"SERIE_MDFE", 890}};
    // The numbers go in before the screen opens. Their columns hold integers while the fields are
    // text, so the conversion is tested in both directions.
    for (const auto& s : series)
        definirLinha({{QString::fromLatin1(s.coluna), s.serie}});
    Tfrmconfig_comercio& t = abrir();
    for (const auto& s : series) {
        auto* e = qobject_cast<QLineEdit*>(t.controle(QString::fromLatin1(s.coluna)));
        ASSERT_NE(e, nullptr) << s.coluna;
        EXPECT_EQ(e->text(), QString::number(s.serie)) << s.coluna;
    }
    ASSERT_TRUE(t.Gravar()) << (dialogos.shown().empty() ? std::string() : dialogos.lastText().toStdString());
    for (const auto& s : series)
        EXPECT_EQ(armazenado(QString::fromLatin1(s.coluna)).toInt(), s.serie) << s.coluna;
}

TEST_P(ConfigComercio, RadioGroupsShowTheStoredOptionAndKeepAValueOfNoOption)
{
    // "Contingência" matches no option of its group, "2" is a stored code with a caption of its
    // own, and "Homologação" is stored as the caption itself.
    definirLinha(m({{"AMBIENTE_NFE", "Contingência"}, {"TIPO_IMPRESSAO_DANFE", "2"}, {"AMBIENTE_CTE", "Homologação"}}));
    Tfrmconfig_comercio& t = abrir();
    auto* nfe = qobject_cast<ui::DataRadioGroup*>(t.controle(QStringLiteral("AMBIENTE_NFE")));
    auto* danfe = qobject_cast<ui::DataRadioGroup*>(t.controle(QStringLiteral("TIPO_IMPRESSAO_DANFE")));
    auto* cte = qobject_cast<ui::DataRadioGroup*>(t.controle(QStringLiteral("AMBIENTE_CTE")));
    ASSERT_TRUE(nfe && danfe && cte);
    EXPECT_EQ(nfe->title(), QStringLiteral("Ambiente da NF-e"));
    // No option is marked for the unknown value. Marking one would look like a choice and lead the
    // save to replace what is stored.
    EXPECT_EQ(nfe->currentIndex(), -1);
    EXPECT_EQ(danfe->currentText(), QStringLiteral("Paisagem"));
    EXPECT_EQ(cte->currentText(), QStringLiteral("Homologação"));

    // Only these two groups are changed. The first is left alone, and its unknown value must come
    // through the save as it was.
    cte->button(0)->click();
    danfe->button(0)->click();
    ASSERT_TRUE(t.Gravar());
    EXPECT_EQ(armazenado(QStringLiteral("AMBIENTE_NFE")).toString(), QStringLiteral("Contingência"));
    EXPECT_EQ(armazenado(QStringLiteral("AMBIENTE_CTE")).toString(), QStringLiteral("Produção"));
    EXPECT_EQ(armazenado(QStringLiteral("TIPO_IMPRESSAO_DANFE")).toString(), QStringLiteral("1"));
}

namespace {
// Clicks the tabs down to the page, as the user does.
void clicarAbas(QWidget& tela, const QStringList& caminho)
{
    // Goes down one level for each name. Only visible tab bars are searched, so a sub-tab can be
    // found once its parent has been opened. If two visible bars carry the same name, the first
    // one found is clicked.
    for (const QString& nome : caminho) {
        bool achou = false;
        for (QTabBar* barra : tela.findChildren<QTabBar*>()) {
            if (!barra->isVisible())
                continue;
            for (int i = 0; i < barra->count() && !achou; ++i)
                if (barra->tabText(i).remove(QLatin1Char('&')).trimmed() == nome) {
                    QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(i).center());
                    achou = true;
                }
            if (achou)
                break;
        }
        ASSERT_TRUE(achou) << nome.toStdString();
        // The page just opened has to be laid out before the next round looks for its bar among
        // the visible ones.
        QCoreApplication::processEvents();
    }
}

// One notch of the wheel where the pointer is over `sob`, delivered to the
// window as the system delivers it (to the control under the pointer).
void rodar(QWidget* sob, int notches)
{
    QWidget* janela = sob->window();
    const QPointF ponto = sob->mapTo(janela, QPointF(sob->rect().center()));
    // A notch is 120 units and the minus sign turns the wheel towards the user, so 3 notches send
    // -360, which moves a list forward.
    QWheelEvent roda(ponto, janela->mapToGlobal(ponto), QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    // Only a window that has been shown has a handle. The event goes to the window and not to the
    // control, so Qt decides who receives it, as it does with a real wheel.
    ASSERT_NE(janela->windowHandle(), nullptr);
    QCoreApplication::sendEvent(janela->windowHandle(), &roda);
    QCoreApplication::processEvents();
}
} // namespace

// The wheel over a list the user is not in leaves its value (the page scrolls
// instead); once the user is in the list, the wheel picks its items.
TEST_P(ConfigComercio, WheelOverAListWithoutTheFocusLeavesItsValue)
{
    const QString montagem = QStringLiteral("02 - Industrial - Montagem");
    // The option makes the Fiscal tab visible so that it can be clicked, and the other two columns
    // satisfy the checks the save makes when that option is on.
    definirLinha({{QStringLiteral("TIPO_ESTABELECIMENTO_INDUSTRIA"), montagem}, {QStringLiteral("GERA_SPED_FISCAL"), "2"},
                  {QStringLiteral("INDICADOR_PERIODO_APURACAO_IPI"), QStringLiteral("Mensal")},
                  {QStringLiteral("PLANO_CONTAS_ESTOQUE_PRODUTO"), QStringLiteral("1.1.3")}});
    Tfrmconfig_comercio& t = abrir();
    clicarAbas(t, {QStringLiteral("SPED Fiscal"), QStringLiteral("Fiscal")});
    auto* lista = qobject_cast<QComboBox*>(t.controle(QStringLiteral("TIPO_ESTABELECIMENTO_INDUSTRIA")));
    ASSERT_NE(lista, nullptr);
    ASSERT_TRUE(lista->isVisible());
    ASSERT_EQ(lista->currentText(), montagem);
    // The list must not have the focus to begin with, or the wheel would be right to change it.
    QWidget* foco = t.focusWidget();
    ASSERT_NE(foco, lista);

    rodar(lista, 3);
    EXPECT_EQ(lista->currentText(), montagem);
    EXPECT_EQ(t.focusWidget(), foco) << "the wheel does not bring the focus to the list";

    // The value is followed through to the row, since a change the list did not show would still
    // do harm once saved.
    QTest::mouseClick(t.btnGravar, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(armazenado(QStringLiteral("TIPO_ESTABELECIMENTO_INDUSTRIA")).toString(), montagem);

    // In the list (a click opens it, Esc closes it keeping the focus) the
    // wheel moves its choice.
    tela.reset();
    Tfrmconfig_comercio& outra = abrir();
    clicarAbas(outra, {QStringLiteral("SPED Fiscal"), QStringLiteral("Fiscal")});
    lista = qobject_cast<QComboBox*>(outra.controle(QStringLiteral("TIPO_ESTABELECIMENTO_INDUSTRIA")));
    ASSERT_NE(lista, nullptr);
    QTest::mouseClick(lista, Qt::LeftButton);
    QCoreApplication::processEvents();
    // The popup is closed only if one is open; whether the click opened it or not, the list must
    // end up with the focus.
    if (QWidget* aberta = QApplication::activePopupWidget())
        QTest::keyClick(aberta, Qt::Key_Escape);
    QCoreApplication::processEvents();
    ASSERT_TRUE(lista->hasFocus());
    const int antes = lista->currentIndex();
    rodar(lista, 1);
    // One notch forward, one item forward: this shows that the wheel still works for a user who is
    // in the list.
    EXPECT_EQ(lista->currentIndex(), antes + 1);
}

// A chart-of-accounts code typed as its digits alone takes the chart's
// points and finds its account; a code the table lacks is refused where it
// was typed, naming the field with F3's line, the typing kept, and "Gravar"
// stores nothing past it.
TEST_P(ConfigComercio, ACodeFieldFindsAnAccountTypedWithoutPointsAndRefusesOneNotOnFile)
{
    executar(QStringLiteral("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO) "
                            "VALUES (:E, '11.20.10.00.001', 'ESTOQUE DE PRODUTOS', 'Analítico')"),
             {{QStringLiteral("E"), EmpresaAtual}});
    definirLinha({{QStringLiteral("GERA_SPED_FISCAL"), "2"},
                  {QStringLiteral("INDICADOR_PERIODO_APURACAO_IPI"), QStringLiteral("Mensal")}});
    Tfrmconfig_comercio& t = abrir();
    // The focus only moves between fields in the active window, and both leaving the field and the
    // focus checks below depend on that.
    QApplication::setActiveWindow(&t);
    clicarAbas(t, {QStringLiteral("SPED Fiscal"), QStringLiteral("Fiscal")});
    const QString col = QStringLiteral("PLANO_CONTAS_ESTOQUE_PRODUTO");
    auto* campo = qobject_cast<ui::DataCodeEdit*>(t.controle(col));
    ASSERT_NE(campo, nullptr);
    QLineEdit* codigo = campo->codeEdit();
    // Types with real keys, unlike the fixture's digitar, so the check runs because the focus
    // leaves. The old text is selected and erased first, and the events are processed twice so
    // that work queued by the first round is done as well.
    const auto digitarESair = [&](const QString& texto) {
        QTest::mouseClick(codigo, Qt::LeftButton);
        QCoreApplication::processEvents();
        codigo->selectAll();
        QTest::keyClick(codigo, Qt::Key_Backspace);
        QTest::keyClicks(codigo, texto);
        QTest::keyClick(codigo, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };

    // The eleven digits are split as 2, 2, 2, 2 and 3, which gives 11.20.10.00.001, the account
    // inserted above. The row must hold the code with its points.
    digitarESair(QStringLiteral("11201000001"));
    EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
    EXPECT_EQ(campo->descriptionText(), QStringLiteral("ESTOQUE DE PRODUTOS"));
    EXPECT_EQ(t.query1->field(col).asString(), QStringLiteral("11.20.10.00.001"));

    dialogos.answerOk();
    // This would be 11.30.10.00.001, which was not inserted. The message repeats the digits as
    // typed, and the focus returns to the field so they can be corrected.
    digitarESair(QStringLiteral("11301000001"));
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("O código 11301000001 não está cadastrado em Plano Contas. "
                                                  "Verifique...\r\nF3 - Abre tela de cadastro"));
    EXPECT_EQ(codigo->text(), QStringLiteral("11301000001"));
    EXPECT_TRUE(campo->descriptionText().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), codigo);

    // "Gravar" goes through the field again: refused, nothing stored.
    dialogos.answerOk();
    // A real click on the button, so the field is left on the way. That brings the second refusal,
    // and the save must go no further.
    QTest::mouseClick(t.btnGravar, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogos.shown().size(), 2u);
    EXPECT_TRUE(armazenado(col).toString().isEmpty()) << armazenado(col).toString().toStdString();
    EXPECT_TRUE(t.isVisible());

    // A click on "Sair" does what Esc does: the screen closes, the refusal
    // not told again and the refused code not stored.
    ASSERT_EQ(QApplication::focusWidget(), codigo);
    QTest::mouseClick(t.btnSair, Qt::LeftButton);
    QCoreApplication::processEvents();
    // The count stays at 2, the two refusals already seen: closing must not check the code a third
    // time.
    EXPECT_EQ(dialogos.shown().size(), 2u) << dialogos.lastText().toStdString();
    EXPECT_FALSE(t.isVisible());
    EXPECT_TRUE(armazenado(col).toString().isEmpty()) << armazenado(col).toString().toStdString();
}

// A tab with sub-tabs gives them the room its own few lines leave: clicked
// open at the size the form has on the smallest display, the sub-tabs' panel
// takes most of the page instead of a strip under empty space.
TEST_P(ConfigComercio, SubTabsTakeTheRoomTheirPageLeaves)
{
    // Without this option the Fiscal page stays hidden, and its parent would not show all its
    // sub-tabs.
    definirLinha({{QStringLiteral("GERA_SPED_FISCAL"), "2"}});
    Tfrmconfig_comercio& t = abrir();
    t.resize(1130, 560);
    QApplication::setActiveWindow(&t);
    QList<QStringList> pais;
    // Collects the pages that hold other tabs by dropping the last name of each path: {"Vendas",
    // "Nota Fiscal", " Geral "} gives {"Vendas", "Nota Fiscal"}. A path of one name has no parent
    // and is passed over, and repeated parents are kept once.
    for (const QStringList& aba : AbasConfiguracao()) {
        QStringList pai;
        for (const QString& nome : aba.mid(0, aba.size() - 1))
            pai << nome.trimmed();
        if (!pai.isEmpty() && !pais.contains(pai))
            pais << pai;
    }
    // Guards the list itself: if it came out empty, the loop below would check nothing and the
    // test would pass.
    ASSERT_TRUE(pais.contains(QStringList{QStringLiteral("SPED Fiscal")}));
    for (const QStringList& pai : pais) {
        clicarAbas(t, pai);
        QCoreApplication::processEvents();
        int vistas = 0;
        for (const QTabWidget* abas : t.findChildren<QTabWidget*>()) {
            // The main tabs fill the form and are not sub-tabs; those on other pages are not
            // visible and have no useful height.
            if (abas == t.pc || !abas->isVisible())
                continue;
            ++vistas;
            const QWidget* pagina = abas->parentWidget();
            // Each panel of sub-tabs must take at least half the height of the page it stands on,
            // whatever fields that page has of its own.
            EXPECT_GE(abas->height(), pagina->height() / 2)
                << pai.join(QLatin1Char('/')).toStdString() << ": " << abas->height() << " of " << pagina->height();
        }
        // A path of two names must show at least two nested panels, one on each page opened. Fewer
        // would mean that the heights above were not measured where they matter.
        EXPECT_GE(vistas, pai.size()) << pai.join(QLatin1Char('/')).toStdString();
    }
}
