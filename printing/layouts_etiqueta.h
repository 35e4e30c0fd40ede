#pragma once
// The label layouts, as data: which records each label of a strip holds and
// where, chosen by the exact description of the label model.
#include "printing/ppla.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

// Piece of a text by 1-based position; empty beyond the end.
QString TrechoTexto(const QString& texto, int primeiro, int tamanho);

// One product label of the list layouts. codigo holds a valid EAN-13 code or
// is empty (the label then prints without a bar code).
struct DadosEtiquetaProduto {
    int produto = 0;
    QString codigo;
    QString referencia;
    QString descricao;
    QString tipoProduto;  // origin wording of the product
    QString instituicao;  // company name
    QString linhaEmpresa; // the company line of the layouts that print one
};

// "Prod. Imp. e Distrib. p/ ", "Prod. Nac. e Distrib. p/ " or "Produzido p/ ".
QString TextoOrigemProduto(const QString& tipoProduto);

enum class TipoLayoutEtiqueta { Impressora, Texto, Folha };

struct LayoutEtiquetaLista {
    QString nome;         // model description that selects it (empty: the default)
    TipoLayoutEtiqueta tipo = TipoLayoutEtiqueta::Impressora;
    int posicoes = 2;     // labels per strip (sheet columns for the sheets)
    QString folha;        // sheet layouts: which sheet
    // The records of one label at a position (1-based) of its strip.
    std::function<std::vector<ppla::Registro>(const DadosEtiquetaProduto&, int posicao)> registros;
};

// The layouts of the list screen in the order they are compared; the last
// one (empty name) is the default.
const std::vector<LayoutEtiquetaLista>& LayoutsEtiquetaLista();
// The layout the model's description selects (exact comparison).
const LayoutEtiquetaLista& LayoutEtiquetaListaPorModelo(const QString& modelo);

// The strips of a list run: the labels filled across strips of the layout's
// positions (1 copy, advance 600).
std::vector<ppla::Tira> TirasEtiquetaLista(const LayoutEtiquetaLista& layout,
                                          const std::vector<DadosEtiquetaProduto>& linhas,
                                          const std::vector<int>& quantidades);

// The four-column text layout: condensed on, six lines per label row of
// four cells, condensed off; Windows-1252, lines ended by CR LF.
QByteArray TextoEtiquetaQuatroColunas(const std::vector<DadosEtiquetaProduto>& linhas,
                                      const std::vector<int>& quantidades);

// Lines 1 and 2 of the three- and four-column sheets.
QString LinhaFolhaEtiqueta1(int codigo, const QString& descricao);
QString LinhaFolhaEtiqueta2(int codigo, const QString& descricao);

// ---- Labels by size grid ----
// One label of the grid run: its text ("Tam. " + size ...) and its code
// (a valid EAN-13 code or empty).
struct EntradaEtiquetaGrade {
    QString texto;
    QString codigo;
};
struct DadosGrade {
    QString referencia;
    QString descricao;
    QString linhaPreco; // "       R$ 1.234,50" when the price is printed, else empty
    QString marca;
    QString linhaEmpresa;
};
inline const QString ModeloGradeTresColunas = QStringLiteral("ETIQUETA 3 COLUNAS QUELVIRA");
// Three labels across a strip (1 copy, advance 640).
std::vector<ppla::Tira> TirasGradeTresColunas(const DadosGrade& dados, const std::vector<EntradaEtiquetaGrade>& e);

// The closed label library's calls, kept in their order and values, mapped
// onto the printer's records: Set_Darkness -> "H", Prn_Text -> a text
// record, Prn_Barcode -> a bar-code record (70 is "F"), Print_Out -> "E".
class TrabalhoBibliotecaPpla {
public:
    void Set_Darkness(int escuridao) { tira_.temperatura = escuridao; }
    void Prn_Text(int x, int y, int rotacao, int fonte, int tipo, int multH, int multV, int, int, const QString& texto);
    void Prn_Barcode(int x, int y, int rotacao, int tipo, int larga, int estreita, int altura, int, int,
                     const QString& dados);
    ppla::Tira Print_Out(int copias, int, int, int);

private:
    ppla::Tira tira_;
};
// Two labels per job through the library's calls (every other model).
std::vector<ppla::Tira> TirasGradeDuasColunas(const DadosGrade& dados, const std::vector<EntradaEtiquetaGrade>& e);

// ---- Envelope labels ----
struct DadosEnvelope {
    int cadastro = 0;
    QString nome, endereco, bairro, cep, cidade, estado, contato, tipo, pais;
};
// Three envelope labels across a strip, rotated (1 copy, advance 600).
std::vector<ppla::Tira> TirasEnvelope(const std::vector<DadosEnvelope>& etiquetas);
// The city line of the strip.
QString LinhaCidadeEnvelope(const DadosEnvelope& e);
