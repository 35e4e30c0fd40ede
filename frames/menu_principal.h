#pragma once
// The main menu as one table: every entry's caption, code, parent, object
// name, the form class it opens and what it does besides opening it. The
// main window builds its menu bar and tool bars from this table and decides
// from it which entries a user sees.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <span>

class QMainWindow;
class QMenuBar;
class QToolBar;
class QObject;

// Hand-over values the menu sets before opening a screen.
inline int FornecedorAtual = 0;
inline int ClienteAtual = 0;
inline int MateriaPrimaHistorico = 0;
// An item handed to the item screens (F3 on an item field: the item to
// show, below 1 a new one), and a product line handed to its satellites.
inline int MateriaPrimaAtual = 0;
// The item handed to an item register as it opens, given up there: an
// opener that hands none gets a new item, not the one shown before.
inline int TomarMateriaPrimaAtual()
{
    const int codigo = MateriaPrimaAtual;
    MateriaPrimaAtual = 0;
    return codigo;
}
inline int ProdutoAtual = 0;
inline int SequenciaDocumento = 0;
// The product screen and the customer cost sheet: the composition total, the
// net cost base, and the sale price the sheet hands back (0: it did not save).
inline double TotalComposicaoPlanilha = 0;
inline double ValorBasePlanilha = 0;
inline double PrecoVendaPlanilha = 0;
// Kind of the document handed over (a receivable's DOCUMENTO, "NF").
inline QString TipoDocumento;
// CNPJ/CPF of the party of the document handed over (the goods-operation write-off).
inline QString CnpjCpfDocumento;
// True while a sales screen opens the customer history as an overdue warning.
inline bool ConsultaHistoricoAutomatica = false;
inline double ValorDocumento = 0;
inline int ClienteRecibo = 0;
// "Liberado" when the logged user releases the company's purchase orders.
inline QString LiberacaoPedidoCompra;

enum class TipoEntradaMenu : unsigned char {
    Menu,      // holds entries (top-level menu or submenu)
    Item,      // acts when clicked
    Separador, // "-"
    Vazio,     // an entry without action, always hidden by the rights
};

enum class AcaoMenu : unsigned char {
    Nenhuma,
    Padrao,              // opens its form class, the entry as sender, modal
    NotaFiscalCompra,    // NumeroDocumento and FornecedorAtual := 0
    NovoDocumento,       // a new document (every menu entry hands NumeroDocumento 0)
    HistoricoMaterial,   // MateriaPrimaHistorico := 0
    HistoricoCliente,    // ClienteAtual := 0
    BaixaContasReceber,  // ModoAbertura := "Baixar"
    OcorrenciaTitulo,    // ModoAbertura := "Ocorrência"
    ReciboFornecedor,    // ValorDocumento := 0
    ReciboCliente,       // ClienteRecibo := 0
    CentroCusto,         // FiltroPesquisa := empty
    VarianteParsis,      // the "Facção" variant when the PARSIS column says so
    EstruturaProduto,    // opened without sender
    SemRemetente,        // opened without sender (no screen code)
    ExecutarNFe,         // companion program with the command in argumento
    ExecutarCTe,
    GerenciarMDFe,
    PapelParede,
    AlterarUsuario,
    ParametrosSistema,
    ConfiguracaoEstacao,
    LiberarRegistros,
    ModoAtualizacao,
    SuporteOnline,
    Sair,
};

enum class NovoCadastroMenu : unsigned char { Mantem, Liga, Desliga };

enum FlagMenu : unsigned {
    FlagRestauraTitulo = 1, // TituloTelaAtiva back to the main window's caption afterwards
    FlagSempreVisivel = 2,  // visible whatever the rights
    FlagSenhaSuporte = 4,   // opens only behind the support password
};

struct EntradaMenu {
    const char* codigo;            // "2.3.4"; empty outside the numbered menus
    const char* legenda;           // caption, exactly as shown
    const char* nome;              // object name; empty for separators
    const char* pai;               // object name of the holder; empty at the top
    TipoEntradaMenu tipo;
    AcaoMenu acao;
    const char* classe;            // form class opened (the "madereira" variant)
    const char* classeAlternativa; // form class of the "Facção" variant
    const char* argumento;         // companion command, or the PARSIS column of the variant
    NovoCadastroMenu novoCadastro;
    unsigned flags;

    bool tem(FlagMenu f) const { return (flags & f) != 0; }
};

// Every entry in menu order (holders before their entries).
std::span<const EntradaMenu> EntradasMenu();
// The entry with that object name (case-insensitive); nullptr when none.
const EntradaMenu* EntradaMenuPorNome(const QString& nome);

struct BotaoFerramenta {
    const char* dica;    // hint, as shown
    const char* nome;    // object name: "sb" + the entry it repeats, when it repeats one
    const char* entrada; // object name of the menu entry it acts as; nullptr for its own action
    bool direita;        // right-hand bar
    const char* legenda; // short caption beside the icon
    const char* icones;  // icon names of the freedesktop theme, the first one found is used
};
std::span<const BotaoFerramenta> BotoesFerramenta();

// The screen code of a caption: the text before the first "-", without "&",
// trimmed; empty when there is no "-".
QString CodigoDaLegenda(const QString& legenda);

// The form class an entry opens now: for the order-type variants, the
// "Facção" class when the company's PARSIS column holds "Facção".
QString ClasseFormularioEntrada(const EntradaMenu& entrada);

// The screen register's view of the menu: the modules (one per top-level menu
// that opens screens: its number, or 11 for the utilities and 12 for support)
// and every form the menu opens or shows by rights, once each.
struct ModuloCatalogo {
    int codigo = 0;
    QString descricao; // upper case
};
struct TelaCatalogo {
    QString nomeFormulario; // lower case: "frmcad_cliente"
    QString descricao;      // upper case, at most 70 characters
    int modulo = 0;
};
QList<ModuloCatalogo> ModulosMenuPrincipal();
QList<TelaCatalogo> TelasMenuPrincipal();

// Names (lower case) of the forms the user may open in the company:
// NAME_FORM of the PRIVILEGIO rows with CONSULTAR = '2'.
QSet<QString> TelasPermitidasUsuario(int empresa, int usuario);

struct VisibilidadeMenu {
    QHash<QString, bool> entradas; // object name -> visible (leaves and top-level menus)
    QHash<QString, bool> botoes;   // tool-bar button name -> enabled
    QSet<QString> botoesOcultos;   // tool-bar buttons that cannot act on this station
};
// Which entries are visible and which buttons enabled for these rights.
// conversaSuporte: the support contact has a mobile number to chat with; the
// chat button is not shown without one.
VisibilidadeMenu CalcularVisibilidadeMenu(const QSet<QString>& telasPermitidas, bool espelhoBancoDados,
                                          bool conversaSuporte = true);

// Builds the menu bar and the two tool bars from the tables; every click
// calls acionar with the entry and the clicked object (the action or button).
using AcionamentoMenu = std::function<void(const EntradaMenu& entrada, QObject* remetente)>;
using AcionamentoBotao = std::function<void(const BotaoFerramenta& botao, QObject* remetente)>;
void MontarMenuPrincipal(QMainWindow* janela, QToolBar* barraEsquerda, QToolBar* barraDireita,
                         const AcionamentoMenu& acionar, const AcionamentoBotao& acionarBotao);
// Shows and hides the window's entries and enables its buttons.
void AplicarVisibilidadeMenu(QMainWindow* janela, const VisibilidadeMenu& visibilidade);

// The running main window, for the screens below the program: open one of
// its menu entries, apply the logged user's rights to its menus again. The
// main window fills it while it exists.
struct AcoesJanelaPrincipal {
    std::function<void(const QString& nomeItem)> abrirItem;
    std::function<void()> aplicarPrivilegios;
};
inline AcoesJanelaPrincipal JanelaPrincipalAtual;
