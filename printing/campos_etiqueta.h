#pragma once
// What the label and bar-code screens share: the product and colour fields
// with their lookups and acceptance rules, the keys, and the foot buttons.
#include <QList>
#include <QPair>
#include <QString>

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QBoxLayout;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;
namespace db {
class Transaction;
}
namespace ui {
class Screen;
}

struct ProdutoEtiqueta {
    int cadastro = 0;
    QString descricao, referencia, unidade, tipoProduto, inativo, formaDistribuicao, tributo;
    int grade = 0;
    double precoVenda = 0;
};

// The label texts the company configured (CONFIGURACAO_ETIQUETA); empty
// when it has none.
struct ConfiguracaoEtiqueta {
    QString linhaEmpresa, marcaGrade, linhaEmpresaGrade;
    bool consultaMaterial = false;
};
ConfiguracaoEtiqueta LerConfiguracaoEtiqueta(db::Transaction& tr);

// The product of the company by code; nothing when there is none.
std::optional<ProdutoEtiqueta> LerProdutoEtiqueta(db::Transaction& tr, int cadastro);
// The text as a reference of the company's products, else as a product code.
std::optional<ProdutoEtiqueta> LerProdutoPorReferencia(db::Transaction& tr, const QString& texto);
// The product of a reference field as it is left: the product loaded while
// the field still shows its stored reference (a product chosen in the lookup
// stays chosen, even when another's reference is its code); otherwise the
// text read as a reference, else as a code.
std::optional<ProdutoEtiqueta> ProdutoDaReferencia(db::Transaction& tr, const QString& texto,
                                                   const std::optional<ProdutoEtiqueta>& carregado);
// A product that may get labels or codes: a product ("2") and active ("1").
// Otherwise the reason is told (material only, or inactive) and false.
bool ProdutoAceitoEtiqueta(const ProdutoEtiqueta& p);
// The product read for the code or reference in `campo` as it is left: true
// when it is taken. One not on file is refused where it was typed (the field
// named by `rotulo`, with F3's line: F3 registers products), the typing kept;
// one that may not get labels is told why and the field emptied; a blank
// field takes none.
bool ProdutoDoCampoEtiqueta(QLineEdit* campo, QLineEdit* descricao, const QString& rotulo,
                            const std::optional<ProdutoEtiqueta>& p);

// The start of a label screen: its title (the active screen's too), the
// company's parameters read and the screen's own transaction with the
// parameters given; answers the screen's root layout.
QVBoxLayout* IniciarTelaEtiqueta(ui::Screen& tela, const QString& titulo, std::unique_ptr<db::Transaction>& transacao,
                                 const QStringList& parametrosTransacao);

// The product lookup (products only, by description or reference); the
// chosen code, 0 when none.
int PesquisarProdutoEtiqueta(const QString& descricao, const QString& modo);
// The colour lookup; the chosen code, 0 when none.
int PesquisarCorEtiqueta(const QString& descricao, const QString& modo);
// The colour's description; nothing when the company has no such colour.
std::optional<QString> LerCorEtiqueta(db::Transaction& tr, int cor);

// A lookup button beside a field; F4 in the field does the same, F3 opens the
// registration screen of that class (modal) when one is given.
QToolButton* BotaoPesquisaEtiqueta(ui::Screen& tela, QLineEdit* campo, const std::function<void()>& pesquisar,
                                   const QString& classeCadastro = QString());
// Esc closes, Enter and the arrows move between fields, F2 the customer history.
void TeclasTelaEtiqueta(ui::Screen& tela);
// The row of buttons at the foot of the screen, right-aligned.
QList<QPushButton*> BotoesTelaEtiqueta(QWidget* tela, QBoxLayout* raiz,
                                       const QList<QPair<QString, QString>>& botoes);
// A read-only field.
QLineEdit* CampoSomenteLeitura(QWidget* pai);

// A code field with its lookup button in a row of the form: a code the
// lookup answers goes to aoEscolher when one is given, else it is written
// into the field and aoSair runs, as when the field is left; F3 opens
// classeCadastro.
QLineEdit* CampoCodigoEtiqueta(ui::Screen& tela, QFormLayout* form, const QString& rotulo, const QString& nome,
                               int tamanho, const std::function<int()>& pesquisar, const QString& classeCadastro,
                               const std::function<void()>& aoSair,
                               const std::function<void(int codigo)>& aoEscolher = {});
// The product's reference field with its lookup (by the description shown
// in the field given, products only): the product chosen there is read in
// the transaction and shown; a typed reference is taken as the field is left.
QLineEdit* CampoReferenciaEtiqueta(ui::Screen& tela, QFormLayout* form, QLineEdit* const& descricao,
                                   db::Transaction& tr, const std::function<void()>& aoSair,
                                   const std::function<void(const std::optional<ProdutoEtiqueta>&)>& mostrar);
// The product's description and unit, read-only, in rows of the form.
void CamposDescricaoUnidadeEtiqueta(QWidget* tela, QFormLayout* form, QLineEdit*& descricao, QLineEdit*& unidade);

// The colour typed in the field: its description shown; a blank field
// empties it; one the company does not have is refused where it was typed,
// the typing kept (F3 registers colours). False when refused.
bool LerCorDoCampo(db::Transaction& tr, QLineEdit* cor, QLineEdit* descricao);

// The foot buttons: the screen's action (F10), "&Limpar" (F5) and "&Sair".
struct BotoesEtiqueta {
    QPushButton* acao = nullptr;
    QPushButton* limpar = nullptr;
    QPushButton* sair = nullptr;
};
BotoesEtiqueta BotoesAcaoEtiqueta(ui::Screen& tela, QBoxLayout* raiz, const QString& texto, const QString& nome,
                                  const std::function<void()>& acao, const std::function<void()>& limpar);
// The same, kept in the screen's own buttons.
void BotoesAcaoEtiqueta(ui::Screen& tela, QBoxLayout* raiz, const QString& texto, const QString& nome,
                        const std::function<void()>& acao, const std::function<void()>& limpar,
                        QPushButton*& botaoAcao, QPushButton*& botaoLimpar, QPushButton*& botaoSair);
