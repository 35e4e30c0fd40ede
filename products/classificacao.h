#pragma once
// The small classification tables of the items: groups and subgroups,
// references, size grids, colours, SPED item types and genres, structures,
// the service list and units (and, in materials/, the material groups,
// families, structures and formulas). Each registration screen is the shared
// registration frame declared by one member of a table below; the screens
// that have fields of their own add them in their module.
#include "fiscal_tables/cadastros_fiscais.h"

#include <utility>
#include <vector>

class QComboBox;

// A table whose rows use a classification row: deleting the row is refused
// while any does, naming how many use it.
struct UsoClassificacao {
    const char* tabela;
    // Program text with :CODIGO (the row's code) and, under a parent, :PAI.
    const char* condicao;
    bool porEmpresa; // rows of the current company only (false: of every company)
    const char* singular;
    const char* plural;
    // The condition reads :PREFIXO, what the codes below a structure node start with.
    bool abaixoDaEstrutura = false;
};

// The parent of rows numbered within it (subgroups within their group).
struct PaiClassificacao {
    const char* coluna;            // "GRUPO"
    CadastroCodigo (*cadastro)();  // the parent's table, lookup and screen
    const char* rotulo;            // "Grupo"
    const char* rotuloDescricao;   // "Descrição do Grupo de Produto"
    const char* exigencia;         // "Grupo do Produto"
    const char* observacao;        // "Grupo..: "
    const char* consultaGeral;     // the lookup of every row with its parent
};

// What the history row names: the description and the code, or the code alone.
enum class ReferenciaHistorico { DescricaoCodigo, Codigo };

class TfrmCadastroClassificacao;

struct MembroClassificacao {
    const char* classe;            // "Tfrmcad_grupo_produto"
    const char* tabela;
    const char* titulo;
    const char* chave;             // "CADASTRO", "REFERENCIA", "NUMERO"
    const char* rotuloCodigo;      // label of the code field
    TipoCodigoCadastro tipo;
    int tamanhoCodigo;             // characters of the code field
    const char* mascara;           // text codes typed through an edit mask; "" none
    bool porEmpresa;               // false: one table for every company
    bool codigoZero;               // 0 is a code (its lookup answers -1 for none)
    const char* rotuloDescricao;   // the description field; "" when the screen lays out its own
    const char* exigenciaCodigo;   // text codes: the code's name when missing
    const char* exigenciaDescricao;
    const PaiClassificacao* pai;   // nullptr: no parent
    const char* consulta;          // the lookup of F4 (with a parent: of one parent's rows; "" none)
    const char* indice;            // IndicePesquisaNome handed to it
    bool textoPesquisaDescricao;   // the lookup starts from the description shown
    int tamanhoResposta;           // text codes: the longest lookup answer loaded
    ReferenciaHistorico historico;
    const char* campos;            // columns written, blank-separated
    const char* camposLeitura;     // columns shown, never written
    std::vector<std::pair<const char*, const char*>> padroes; // new-row values
    std::vector<UsoClassificacao> usos;
    TfrmCadastroClassificacao* (*criar)();
};

// The screens of products/, in menu order.
const std::vector<MembroClassificacao>& MembrosClassificacaoProdutos();
// The member of a class of products/ (the screens' constructors).
const MembroClassificacao& MembroClassificacaoProdutos(const char* classe);

class TfrmCadastroClassificacao : public TfrmCadastroFiscal {
    Q_OBJECT
public:
    explicit TfrmCadastroClassificacao(const MembroClassificacao& membro, QWidget* parent = nullptr);
    // A screen that changes what its member declares.
    TfrmCadastroClassificacao(const MembroClassificacao& membro, DeclaracaoCadastro declaracao,
                              QWidget* parent = nullptr);

    const MembroClassificacao& membro() const { return membro_; }
    // The control that holds the description (a line or a memo).
    QWidget* campoDescricao() const { return campoDescricao_; }

protected:
    // The description in a memo (long legal texts), upper case as typed.
    ui::DataMemo* adicionarDescricaoMemo(const QString& rotulo);
    // A list whose chosen text is stored.
    ui::DataComboBox* adicionarLista(const QString& rotulo, const QString& coluna, const QStringList& itens);
    // A number field with its display format.
    ui::DataLineEdit* adicionarNumero(const QString& rotulo, const QString& coluna, const QString& formato);

    bool podeExcluir() override;
    QString referenciaLog(const QVariant& codigo) const override;

    QWidget* campoDescricao_ = nullptr;

private:
    int contarUso(const UsoClassificacao& uso, const QVariant& codigo);

    const MembroClassificacao& membro_;
};

// The declaration a member gives the registration frame.
DeclaracaoCadastro DeclaracaoClassificacao(const MembroClassificacao& membro);
