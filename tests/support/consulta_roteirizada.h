#pragma once
// Stands in for a lookup screen in tests: records what the caller handed
// over and chooses the code the test asks for.
#include "frames/protocolo_pesquisa.h"

#include <QDialog>
#include <QTimer>
#include <QVariant>

class ConsultaRoteirizada : public QDialog {
public:
    static inline int escolher = 0;
    static inline QString textoRecebido;
    static inline QString indiceRecebido;
    static inline QVariant filtroRecebido;

protected:
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        textoRecebido = TextoPesquisa;
        indiceRecebido = IndicePesquisaNome;
        filtroRecebido = FiltroPesquisa.condicoes.isEmpty() ? QVariant() : FiltroPesquisa.condicoes.first().valor;
        CodigoSelecionado = escolher;
        QTimer::singleShot(0, this, &QDialog::accept);
    }
};
